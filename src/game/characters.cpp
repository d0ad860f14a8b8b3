#include "game/characters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/no_destructor.h"

namespace game {
namespace {

constexpr HostAddress kCharacterArray = 0x1F1B8;  // in the world character manager
constexpr HostAddress kArrayBegin = 0x0;          // in the array
constexpr HostAddress kArrayEnd = 0x8;
constexpr HostAddress kEntrySize = sizeof(HostAddress);
constexpr HostAddress kMaxCharacters = 512;

struct CharacterLists {
  std::vector<HostAddress> working;
  std::vector<HostAddress> nearby;
};

CharacterLists& lists() noexcept {
  static NoDestructor<CharacterLists> theLists;
  return *theLists;
}

template <class T>
void keep_with(HostAddress offset, std::span<const T> kept) {
  std::erase_if(lists().working, [&](HostAddress character) {
    T value{};
    return !read_value(character + offset, value) || std::ranges::find(kept, value) == kept.end();
  });
}

float distance_between(const Position& a, const Position& b) noexcept {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

void collect_characters() {
  clear_characters();
  const HostAddress array = step(world_chr(), kCharacterArray);
  const HostAddress begin = step(array, kArrayBegin);
  HostAddress end = 0;
  if (begin == 0 || !read_value(array + kArrayEnd, end) || end < begin || (end - begin) % kEntrySize != 0) {
    return;
  }
  const HostAddress count = std::min((end - begin) / kEntrySize, kMaxCharacters);
  for (HostAddress i = 0; i < count; ++i) {
    const HostAddress character = read_ptr(begin + i * kEntrySize);
    if (character == 0) {
      return;
    }
    lists().working.push_back(character);
  }
}

void keep_teams(std::span<const std::uint8_t> teams) {
  keep_with(kCharacterTeam, teams);
}

void keep_ids(std::span<const std::uint32_t> ids) {
  keep_with(kCharacterId, ids);
}

void select_nearby(float radius) {
  lists().nearby.clear();
  Position player;
  if (!player_position(player)) {
    return;
  }
  for (const HostAddress character : lists().working) {
    Position position;
    if (character_position(character, position) && distance_between(position, player) <= radius) {
      lists().nearby.push_back(character);
    }
  }
}

void keep_nearby() {
  lists().working = lists().nearby;
}

bool pick_targets(bool all, std::span<const std::uint8_t> teams, float radius) {
  collect_characters();
  keep_teams(teams);
  select_nearby(radius);
  std::vector<HostAddress>& targets = lists().nearby;
  if (!all && targets.size() >= 2) {
    targets = {targets[static_cast<std::size_t>(std::rand()) % targets.size()]};
  }
  return !targets.empty();
}

const std::vector<HostAddress>& characters() noexcept {
  return lists().working;
}

const std::vector<HostAddress>& nearby() noexcept {
  return lists().nearby;
}

void clear_characters() noexcept {
  lists().working.clear();
  lists().nearby.clear();
}

}  // namespace game

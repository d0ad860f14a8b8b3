#include "game/player_state.h"

#include <array>
#include <cstdio>

#include "game/chains.h"
#include "support/log.h"

namespace game {
namespace {

constexpr std::int32_t kSceneByte = 0x113;  // offset in the event flags
constexpr std::uint8_t kSceneBusy = 0x7F;   // if any of these bits is set, a scene is playing
constexpr std::int32_t kFirstRestingAnimation = 68000;
constexpr std::uint32_t kLastRestingAnimation = 99;  // relative to the first resting animation

// The player's special effects are a linked list.
constexpr HostAddress kSpecialEffects = 0x178;  // in the player
constexpr HostAddress kFirstNode = 0x8;         // in the list
constexpr HostAddress kNodeId = 0x8;            // int32
constexpr HostAddress kNextNode = 0x30;
constexpr int kMaxNodes = 256;  // a limit, since the host may turn the list into a cycle during the walk
constexpr std::int32_t kSafeAreaMarker = 9621;

struct SafeAreaState {
  enum class Answer { None, Outside, Inside } reported = Answer::None;
};

constinit SafeAreaState safeArea;

struct SpecialEffects {
  std::array<std::int32_t, 48> first{};  // ids of the first effects, in list order
  std::size_t kept = 0;                  // number of ids in `first`
  bool marked = false;                   // whether the list contains the safe-area marker
};

SpecialEffects walk_special_effects(HostAddress node) noexcept {
  SpecialEffects effects;
  for (int visited = 0; node != 0 && visited < kMaxNodes; ++visited) {
    std::int32_t id = 0;
    if (!read_value(node + kNodeId, id)) {
      break;
    }
    if (effects.kept < effects.first.size()) {
      effects.first[effects.kept++] = id;
    }
    effects.marked = effects.marked || id == kSafeAreaMarker;
    node = read_ptr(node + kNextNode);
  }
  return effects;
}

void log_safe_area(const SpecialEffects& effects) noexcept {
  constexpr std::size_t kMaxPiece = sizeof ",-2147483648" - 1;
  std::array<char, std::tuple_size_v<decltype(effects.first)> * kMaxPiece + 1> ids{};
  std::size_t length = 0;
  for (std::size_t i = 0; i < effects.kept; ++i) {
    length += static_cast<std::size_t>(
        std::snprintf(&ids[length], ids.size() - length, "%s%d", i == 0 ? "" : ",", effects.first[i]));
  }
  Log::Write(LogLevel::Info, "safe area: %s (speffects: %s)", effects.marked ? "entered" : "left", ids.data());
}

bool read_scene(std::uint8_t& scene) noexcept {
  return read_flag_byte(kSceneByte, scene);
}

std::int32_t read_or(HostAddress address, std::int32_t otherwise) noexcept {
  std::int32_t value = otherwise;
  return read_value(address, value) ? value : otherwise;
}

bool is_resting_animation(std::int32_t animation) noexcept {
  return static_cast<std::uint32_t>(animation) - std::uint32_t{kFirstRestingAnimation} <= kLastRestingAnimation;
}

}  // namespace

bool is_ready() noexcept {
  std::uint8_t scene = 0;
  return is_alive() && read_scene(scene) && (scene & kSceneBusy) == 0;
}

bool hp_readable() noexcept {
  std::int32_t hp = 0;
  return read_value(hp_ptr(), hp);
}

bool is_alive() noexcept {
  return read_or(hp_ptr(), 0) >= 1;
}

bool is_resting() noexcept {
  return is_resting_animation(read_or(anim_ptr(), -1));
}

bool in_safe_area() noexcept {
  const HostAddress node = step(step(player(), kSpecialEffects), kFirstNode);
  if (node == 0) {
    return false;
  }
  const SpecialEffects effects = walk_special_effects(node);
  const auto answer = effects.marked ? SafeAreaState::Answer::Inside : SafeAreaState::Answer::Outside;
  if (answer != safeArea.reported) {
    safeArea.reported = answer;
    log_safe_area(effects);
  }
  return effects.marked;
}

void format_state(std::int32_t state, char* buffer, std::size_t size) noexcept {
  const std::int32_t hp = read_or(hp_ptr(), -1);
  const std::int32_t maxHp = read_or(max_hp_ptr(), -1);
  std::uint8_t scene = 0;
  const bool sceneRead = read_scene(scene);
  const std::int32_t animation = read_or(anim_ptr(), -1);
  const int safe = in_safe_area() ? 1 : 0;
  const int resting = is_resting_animation(animation) ? 1 : 0;
  std::snprintf(buffer, size, "state=%d hp=%d/%d scene=0x%02X%s anim=%d safe=%d resting=%d", state, hp, maxHp, scene,
                sceneRead ? "" : "?", animation, safe, resting);
}

void forget_safe_area() noexcept {
  safeArea = {};
}

}  // namespace game

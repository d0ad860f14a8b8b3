#include "standin/duskhollow/characters.h"

#include <fmt/format.h>

#include <algorithm>

#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/world_layout.h"
#include "standin/numbers.h"

namespace standin {
namespace {

// Offsets of a character's objects in its block. The character itself is at 0.
constexpr std::size_t kBody = 0x200;
constexpr std::size_t kModules = 0x300;
constexpr std::size_t kCharm = 0x400;
constexpr std::size_t kPoolModule = 0x500;
constexpr std::size_t kPositionModule = 0x800;
constexpr std::size_t kMotionModule = 0x1000;

constexpr std::size_t kId = 0x60;
constexpr std::size_t kTeam = 0x6C;
constexpr std::size_t kHp = kPoolModule + OffsetOf("hp");
constexpr std::size_t kMaxHp = kPoolModule + OffsetOf("max_hp");
constexpr std::size_t kPosition = kPositionModule + OffsetOf("position");
constexpr std::size_t kSpeed = kMotionModule + OffsetOf("speed");
constexpr std::size_t kTrigger = kCharm + 0x24;
static_assert(kSpeed + sizeof(float) <= Characters::kBlockSize);

struct Link {
  std::size_t at;
  std::size_t to;
};

constexpr Link kLinks[] = {
    {OffsetOf(Object::PlayerBody), kBody},
    {kBody + 0xC8, kCharm},
    {OffsetOf(Object::Modules), kModules},
    {kModules + OffsetOf(Object::PoolModule), kPoolModule},
    {kModules + OffsetOf(Object::MotionModule), kMotionModule},
    {kModules + OffsetOf(Object::PositionModule), kPositionModule},
};

}  // namespace

Characters::Characters(std::byte* arrayObject, std::byte* listObject, std::byte* blockMemory,
                       std::size_t capacityOfList)
    : array(arrayObject), list(listObject), blocks(blockMemory), capacity(capacityOfList) {
  StoreEnd();
}

std::size_t Characters::Add(const CharacterTraits& traits) {
  if (count == capacity) {
    return capacity;
  }
  std::byte* block = Block(count);
  std::fill_n(block, kBlockSize, std::byte{0});
  for (const auto& [at, to] : kLinks) {
    Store(block + at, AddressOf(block + to));
  }
  Store(block + kId, traits.id);
  Store(block + kTeam, traits.team);
  Store(block + kHp, traits.hp);
  Store(block + kMaxHp, traits.maxHp);
  Store(block + kPosition, traits.x);
  Store(block + kPosition + 4, traits.y);
  Store(block + kPosition + 8, traits.z);
  Store(block + kSpeed, 1.0F);
  Store(list + count * sizeof(std::uint64_t), AddressOf(block));
  ++count;
  StoreEnd();
  return count - 1;
}

std::string Characters::Describe(std::size_t index) const {
  const std::byte* block = Block(index);
  return fmt::format("{}:{}:{}:{}/{}:{}:{}", index, Load<std::uint32_t>(block + kId), Load<std::uint8_t>(block + kTeam),
                     Load<std::int32_t>(block + kHp), Load<std::int32_t>(block + kMaxHp),
                     NumberText(Load<float>(block + kSpeed)), Load<std::uint8_t>(block + kTrigger));
}

void Characters::Clear() {
  std::fill_n(list, count * sizeof(std::uint64_t), std::byte{0});
  count = 0;
  StoreEnd();
}

// The array object points to the start and the end of the list. The start never changes.
void Characters::StoreEnd() {
  Store(array + sizeof(std::uint64_t), AddressOf(list + count * sizeof(std::uint64_t)));
}

}  // namespace standin

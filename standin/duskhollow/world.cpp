#include "standin/duskhollow/world.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/memory.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/characters.h"
#include "standin/duskhollow/host_calls.h"
#include "standin/duskhollow/world_layout.h"

namespace standin {
namespace {

constexpr std::size_t kObjectCount = static_cast<std::size_t>(Object::FixedCamera) + 1;
constexpr std::size_t kPointerCount = std::size(kPointers);

// Each object has its own pages, so that a test can protect a single object's memory.
constexpr auto kOffsets = [] {
  std::array<std::size_t, kObjectCount + 1> offsets{};
  for (std::size_t i = 0; i < kObjectCount; ++i) {
    const auto* found = std::ranges::find(kLongObjects, static_cast<Object>(i), &LongObject::object);
    const std::size_t size = found == std::end(kLongObjects) ? 1 : found->size;
    offsets[i + 1] = offsets[i] + (size + platform::kPageSize - 1) / platform::kPageSize * platform::kPageSize;
  }
  return offsets;
}();

constexpr std::size_t kFixedSize = kOffsets.back();  // size of the objects; the characters' blocks follow them
constexpr std::size_t kArenaSize = kFixedSize + kCharacterCapacity * Characters::kBlockSize;
constexpr auto kPageAlignment = std::align_val_t{platform::kPageSize};

struct ReturnPages {
  void operator()(std::byte* arena) const { ::operator delete(arena, kPageAlignment); }
};

const ValueRow* FindValue(std::string_view name) {
  const auto* row = std::ranges::find(kValues, name, &ValueRow::name);
  return row == std::end(kValues) ? nullptr : row;
}

// Returns the index of the pointer to `object`, or `kPointerCount` if no pointer leads to it.
constexpr std::size_t PointerTo(Object object) {
  return static_cast<std::size_t>(std::ranges::find(kPointers, object, &PointerRow::to) - std::begin(kPointers));
}

std::uint8_t TeamOf(const TakenSpawn& spawn) {
  constexpr std::uint8_t kEnemy = 6;
  constexpr std::uint8_t kInvader = 24;
  constexpr std::uint8_t kSpirit = 47;
  constexpr std::uint32_t kFirstSpirit = 100'000'000;
  return spawn.mode == 1 ? kInvader : spawn.id >= kFirstSpirit ? kSpirit : kEnemy;
}

constexpr std::string_view kOtherTableNames[] = {"ATK_PARAM_ST", "EQUIP_PARAM_GOODS_ST", "BULLET_PARAM_ST",
                                                 "LOCK_CAM_PARAM_S", "NPC_PARAM_ST"};

constexpr std::size_t kEffectId = 0x8;
constexpr std::size_t kNextEffect = 0x30;

}  // namespace

struct World::Layout {
  std::unique_ptr<std::byte, ReturnPages> arena;
  std::bitset<kPointerCount> broken;  // pointers to unreadable memory
  std::bitset<kPointerCount> absent;  // null pointers
  Characters characters;

  Layout();
  std::byte* At(Object object, std::size_t offset = 0) const;
  void StorePointer(std::size_t index);
  void SetAbsent(Object object, bool isAbsent);
  bool SetBroken(std::string_view name, bool isBroken);
  void LinkTables();
};

World::Layout::Layout()
    : arena(static_cast<std::byte*>(::operator new(kArenaSize, kPageAlignment))),
      characters(At(Object::CharacterArray), At(Object::CharacterList), arena.get() + kFixedSize, kCharacterCapacity) {
  std::fill_n(arena.get(), kFixedSize, std::byte{0});
  characters.Clear();
  for (const ValueRow& row : kValues) {
    for (std::size_t i = 0; i < row.count; ++i) {
      StoreNumber(row.type, row.start, At(row.in, row.at + i * WidthOf(row.type)));
    }
  }
  absent.set(PointerTo(Object::EffectNodes));
  for (std::size_t i = 0; i < kPointerCount; ++i) {
    StorePointer(i);
  }
  LinkTables();
}

std::byte* World::Layout::At(Object object, std::size_t offset) const {
  std::byte* begin = object == Object::Image ? reinterpret_cast<std::byte*>(&image::Cells())
                                             : arena.get() + kOffsets[static_cast<std::size_t>(object)];
  return begin + offset;
}

void World::Layout::StorePointer(std::size_t index) {
  const auto& [in, at, to] = kPointers[index];
  const std::uint64_t target = broken[index] ? image::UnreadableAddress() : absent[index] ? 0 : AddressOf(At(to));
  Store(At(in, at), target);
}

void World::Layout::SetAbsent(Object object, bool isAbsent) {
  const std::size_t index = PointerTo(object);
  absent.set(index, isAbsent);
  StorePointer(index);
}

bool World::Layout::SetBroken(std::string_view name, bool isBroken) {
  const ValueRow* row = FindValue(name);
  const std::size_t index = row == nullptr ? kPointerCount : PointerTo(row->in);
  if (index == kPointerCount) {
    return false;
  }
  broken.set(index, isBroken);
  StorePointer(index);
  return true;
}

// Builds the list of parameter tables: each entry points to a file, and each file to a table. A table's header has the
// offset of its type's name. Tables with an odd index, except the camera's, have the name itself in the header instead.
void World::Layout::LinkTables() {
  constexpr std::size_t kHeaderName = 0x0C;
  constexpr std::size_t kNameOffset = 0x10;
  constexpr std::size_t kFarName = 0x200;
  constexpr std::size_t kRowOffset = 0x48;
  for (std::size_t i = 0; i < kTableCount; ++i) {
    const bool isCamera = i == kCameraTableIndex;
    const std::string_view name = isCamera ? "LOCK_CAM_PARAM_ST" : kOtherTableNames[i % std::size(kOtherTableNames)];
    std::byte* table = isCamera ? At(Object::CameraTable) : At(Object::OtherTables, i * kTableSize);
    std::byte* entry = At(Object::TableEntries, i * kTableLinkSize);
    std::byte* file = At(Object::TableFiles, i * kTableLinkSize);
    Store(At(Object::TableList, i * sizeof(std::uint64_t)), AddressOf(entry));
    Store(entry + kTableLink, AddressOf(file));
    Store(file + kTableLink, AddressOf(table));
    if (isCamera || i % 2 == 0) {
      Store(table + kNameOffset, std::uint64_t{kFarName});
      std::memcpy(table + kFarName, name.data(), name.size());
    } else {
      std::memcpy(table + kHeaderName, name.data(), name.size());
    }
    Store(table + kRowOffset, static_cast<std::uint16_t>(kRowInTable));
  }
}

World::World(ItemVariant variant) {
  if (!image::Build(variant, &host_calls::Warp, &host_calls::Grant)) {
    throw std::runtime_error("the host's image can't be laid out in this program");
  }
  layout = std::make_unique<Layout>();
  host_calls::Take();
}

// Clears the image's pointers to the objects, since the image outlives the world.
World::~World() {
  image::Cells() = Statics{};
}

std::vector<std::string_view> World::Names() const {
  std::vector<std::string_view> names;
  std::ranges::transform(kValues, std::back_inserter(names), &ValueRow::name);
  return names;
}

std::optional<std::vector<std::string>> World::Get(std::string_view name) const {
  const ValueRow* row = FindValue(name);
  if (row == nullptr) {
    return std::nullopt;
  }
  std::vector<std::string> values;
  for (std::size_t i = 0; i < row->count; ++i) {
    values.push_back(ReadText(row->type, layout->At(row->in, row->at + i * WidthOf(row->type))));
  }
  return values;
}

bool World::Set(std::string_view name, std::span<const std::string> values) {
  const ValueRow* row = FindValue(name);
  if (row == nullptr || values.size() != row->count) {
    return false;
  }
  const std::size_t width = WidthOf(row->type);
  std::vector<std::byte> bytes(row->count * width);
  for (std::size_t i = 0; i < row->count; ++i) {
    if (!StoreText(row->type, values[i], &bytes[i * width])) {
      return false;
    }
  }
  std::ranges::copy(bytes, layout->At(row->in, row->at));
  return true;
}

void* World::At(std::string_view name) const {
  const ValueRow* row = FindValue(name);
  return row == nullptr ? nullptr : layout->At(row->in, row->at);
}

bool World::Break(std::string_view name) {
  return layout->SetBroken(name, true);
}

bool World::Repair(std::string_view name) {
  return layout->SetBroken(name, false);
}

void World::SetLoading(bool loading) {
  layout->SetAbsent(Object::Player, loading);
  layout->SetAbsent(Object::PlayerCharacter, loading);
}

std::uint8_t& World::Flag(std::size_t offset) const {
  return *reinterpret_cast<std::uint8_t*>(layout->At(Object::FlagBytes, offset));
}

std::size_t World::FlagCount() const {
  return kFlagCount;
}

bool World::SetSpecialEffects(std::span<const std::int32_t> ids) {
  if (ids.size() > kEffectCapacity) {
    return false;
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::byte* node = layout->At(Object::EffectNodes, i * kEffectNodeSize);
    Store(node + kEffectId, ids[i]);
    Store(node + kNextEffect, i + 1 == ids.size() ? 0 : AddressOf(node + kEffectNodeSize));
  }
  layout->SetAbsent(Object::EffectNodes, ids.empty());
  return true;
}

std::size_t World::AddCharacter(std::uint32_t id, std::uint8_t team, std::int32_t hp, std::int32_t maxHp, float x,
                                float y, float z) {
  return layout->characters.Add({.id = id, .team = team, .hp = hp, .maxHp = maxHp, .x = x, .y = y, .z = z});
}

std::size_t World::CharacterCapacity() {
  return kCharacterCapacity;
}

std::size_t World::CharacterCount() const {
  return layout->characters.Count();
}

std::uint64_t World::Character(std::size_t index) const {
  return AddressOf(layout->characters.Block(index));
}

std::string World::DescribeCharacter(std::size_t index) const {
  return layout->characters.Describe(index);
}

void World::ClearCharacters() {
  layout->characters.Clear();
}

std::optional<TakenSpawn> World::TakeSpawnRequest() {
  std::optional<TakenSpawn> spawn = TakeRequest(layout->At(Object::SpawnBlock));
  if (spawn) {
    constexpr std::int32_t kHp = 500;
    AddCharacter(spawn->id, TeamOf(*spawn), kHp, kHp, spawn->x, spawn->y, spawn->z);
  }
  return spawn;
}

std::uint64_t World::SpawnBlock() const {
  return AddressOf(layout->At(Object::SpawnBlock));
}

std::vector<HostCall> World::TakeCalls() {
  return host_calls::Take();
}

std::span<std::byte> World::Bytes() const {
  return {layout->arena.get(), kFixedSize + CharacterCount() * Characters::kBlockSize};
}

}  // namespace standin

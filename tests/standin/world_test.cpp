#include "standin/duskhollow/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "standin/duskhollow/cells.h"

namespace standin {
namespace {

// 0 where nothing can be read, so that a pointer out of its place fails one test and not the program.
template <class T>
T Peek(std::uint64_t address) {
  T value{};
  return platform::GuardedCopy(&value, BytesAt(address), sizeof value) ? value : T{};
}

template <class T>
void Poke(std::uint64_t address, T value) {
  Store(BytesAt(address), value);
}

bool Readable(std::uint64_t address) {
  std::uint8_t byte;
  return platform::GuardedCopy(&byte, BytesAt(address), sizeof byte);
}

// The value of a variable of the image, then one pointer a step; the last number is the offset in what that leads to.
std::uint64_t Follow(std::uint64_t value, const std::vector<std::uint64_t>& offsets) {
  for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
    value = Peek<std::uint64_t>(value + offsets[i]);
  }
  return value + offsets.back();
}

TEST(World, KeepsWhatIsSet) {
  World world;
  // All are set before any is read: of two that shared a byte, one would show the other's.
  std::vector<std::pair<std::string_view, std::vector<std::string>>> expected;
  for (const std::string_view name : world.Names()) {
    std::vector<std::string> values = *world.Get(name);
    for (std::size_t i = 0; i < values.size(); ++i) {
      values[i] = std::to_string(expected.size() * 5 + i + 1);
    }
    EXPECT_TRUE(world.Set(name, values)) << name;
    expected.emplace_back(name, values);
  }
  for (const auto& [name, values] : expected) {
    EXPECT_EQ(world.Get(name), values) << name;
  }
}

TEST(World, TakesNumbersOfTheValuesOwnTypeOnly) {
  World world;
  const struct {
    std::string_view name;
    std::vector<std::string> values;
    bool accepted;
  } kCases[] = {
      {"hp", {"-2147483648"}, true}, {"hp", {"2147483648"}, false},
      {"hp", {"1.5"}, false},        {"hp", {""}, false},
      {"hp", {"1", "2"}, false},     {"hp", {}, false},
      {"voice", {"255"}, true},      {"voice", {"256"}, false},
      {"voice", {"-1"}, false},      {"scale", {"0.33", "nan", "-inf"}, true},
      {"scale", {"1", "2"}, false},  {"scale", {"1", "2", "3x"}, false},
      {"nothing", {"1"}, false},
  };
  for (const auto& [name, values, accepted] : kCases) {
    const auto before = world.Get(name);
    EXPECT_EQ(world.Set(name, values), accepted) << name << testing::PrintToString(values);
    EXPECT_EQ(world.Get(name), accepted ? values : before) << name;
  }
}

// Every pointer among the host's objects and variables, and what else eight bytes may look like.
std::vector<std::uint64_t> Pointers(const World& world) {
  constexpr std::size_t kEnoughOfTheFlags = 0x1000;  // the rest of them are bytes
  std::vector<std::uint64_t> pointers;
  const auto add = [&pointers](const std::byte* from, const std::byte* to) {
    for (; from + sizeof(std::uint64_t) <= to; from += sizeof(std::uint64_t)) {
      pointers.push_back(Load<std::uint64_t>(from));
    }
  };
  const std::byte* const begin = world.Bytes().data();
  const std::byte* const flags = reinterpret_cast<const std::byte*>(&world.Flag(0));
  add(begin, flags + kEnoughOfTheFlags);
  add(flags + world.FlagCount(), begin + world.Bytes().size());
  add(reinterpret_cast<const std::byte*>(&image::Cells()), reinterpret_cast<const std::byte*>(&image::Cells() + 1));
  return pointers;
}

TEST(World, BreaksTheLastPointerBeforeAValueAndMendsIt) {
  World world;
  const std::vector<std::uint64_t> whole = Pointers(world);
  for (const std::string_view name : world.Names()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(world.Break(name), name != "switches");  // they lie in the image
    const std::vector<std::uint64_t> broken = Pointers(world);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (broken[i] != whole[i]) {
        ++changed;
        EXPECT_FALSE(Readable(broken[i]));
        EXPECT_LT(AddressOf(world.At(name)) - whole[i], world.FlagCount()) << "it leads to the value's object";
      }
    }
    EXPECT_EQ(changed, name == "switches" ? 0U : 1U);
    EXPECT_EQ(world.Mend(name), name != "switches");
    EXPECT_TRUE(Pointers(world) == whole);
  }
  EXPECT_FALSE(world.Break("nothing"));
  EXPECT_FALSE(world.Mend("nothing"));
  EXPECT_EQ(world.At("nothing"), nullptr);
}

TEST(World, HasFlagsAsFarAsTheFarthestBossAndAnUnreadableEndBehindABrokenPointer) {
  World world;
  constexpr std::size_t kFarthestBoss = 1747975;
  ASSERT_GT(world.FlagCount(), kFarthestBoss);
  world.Flag(kFarthestBoss) = 0x80;
  EXPECT_EQ(Peek<std::uint8_t>(Follow(image::Cells().efm, {0x28, kFarthestBoss})), 0x80);
  ASSERT_TRUE(world.Break("scene"));
  EXPECT_FALSE(Readable(Follow(image::Cells().efm, {0x28, world.FlagCount() - 1})));
}

TEST(World, HasNoPlayerWhileLoadingEvenWhenItsPointerIsMendedMeanwhile) {
  World world;
  const std::uint64_t slot = Follow(image::Cells().wcm, {0x10EF8, 0});
  const auto player = Peek<std::uint64_t>(slot);
  world.SetLoading(true);
  EXPECT_EQ(Peek<std::uint64_t>(slot), 0U);
  EXPECT_EQ(Peek<std::uint64_t>(image::Cells().wcm + 0x1E508), 0U);
  ASSERT_TRUE(world.Break("draw_flag"));
  ASSERT_TRUE(world.Mend("draw_flag"));
  EXPECT_EQ(Peek<std::uint64_t>(slot), 0U);
  world.SetLoading(false);
  EXPECT_EQ(Peek<std::uint64_t>(slot), player);
}

TEST(World, ListsThePlayersSpecialEffectsInOrder) {
  World world;
  const auto list = [] {
    std::vector<std::int32_t> ids;
    std::uint64_t node = Peek<std::uint64_t>(Follow(image::Cells().wcm, {0x10EF8, 0, 0x178, 0x8}));
    for (; node != 0; node = Peek<std::uint64_t>(node + 0x30)) {
      ids.push_back(Peek<std::int32_t>(node + 0x8));
    }
    return ids;
  };
  EXPECT_TRUE(list().empty());
  std::vector<std::int32_t> ids(512);
  ids[511] = 9621;
  EXPECT_TRUE(world.SetSpecialEffects(ids));
  EXPECT_EQ(list(), ids);
  ids.push_back(1);
  EXPECT_FALSE(world.SetSpecialEffects(ids));
  EXPECT_EQ(list().size(), 512U);
  const std::vector<std::int32_t> few{7, 9621};
  EXPECT_TRUE(world.SetSpecialEffects(few));
  EXPECT_EQ(list(), few);
  EXPECT_TRUE(world.SetSpecialEffects({}));
  EXPECT_TRUE(list().empty());
}

TEST(World, HasOneCameraTableAmongTablesNamedInBothPlaces) {
  const World world;
  constexpr std::string_view kCameraType = "LOCK_CAM_PARAM_ST";
  int camera = 0;
  int namedFar = 0;
  int namedInHeader = 0;
  for (std::uint64_t i = 0; Peek<std::uint64_t>(Follow(image::Cells().csr, {0x18, i * 8})) != 0; ++i) {
    const std::uint64_t table = Follow(image::Cells().csr, {0x18, i * 8, 0x80, 0x80, 0});
    const auto offset = Peek<std::uint64_t>(table + 0x10);
    const bool isFar = offset >= 0x30 && offset <= 0x3FFFFFF;
    (isFar ? namedFar : namedInHeader)++;
    const std::byte* name = BytesAt(table + (isFar ? offset : 0x0C));
    camera += std::memcmp(name, kCameraType.data(), kCameraType.size()) == 0;
    EXPECT_NE(*name, std::byte{0}) << i;
  }
  EXPECT_EQ(camera, 1);
  EXPECT_GT(namedFar, 1);
  EXPECT_GT(namedInHeader, 1);
  const std::uint64_t table = Follow(image::Cells().csr, {0x18, 17 * 8, 0x80, 0x80, 0});
  EXPECT_EQ(table + Peek<std::uint16_t>(table + 0x48), AddressOf(world.At("camera_distance")));
}

std::vector<std::uint64_t> CharacterArray() {
  const std::uint64_t array = Follow(image::Cells().wcm, {0x1F1B8, 0});
  std::vector<std::uint64_t> characters;
  for (std::uint64_t at = Peek<std::uint64_t>(array); at != Peek<std::uint64_t>(array + 8); at += 8) {
    characters.push_back(Peek<std::uint64_t>(at));
  }
  return characters;
}

TEST(World, LaysCharactersOutWithEveryFieldInItsPlace) {
  World world;
  EXPECT_TRUE(CharacterArray().empty());
  world.AddCharacter(1, 2, 3, 4, 5, 6, 7);
  ASSERT_EQ(world.AddCharacter(41010000, 65, 90, 100, 1.5F, -2, 3), 1U);
  ASSERT_EQ(CharacterArray(), (std::vector{world.Character(0), world.Character(1)}));
  const std::uint64_t character = CharacterArray()[1];
  EXPECT_EQ(Peek<std::uint32_t>(character + 0x60), 41010000U);
  EXPECT_EQ(Peek<std::uint8_t>(character + 0x6C), 65);
  EXPECT_EQ(Peek<std::int32_t>(Follow(character, {0x190, 0, 0x138})), 90);
  EXPECT_EQ(Peek<std::int32_t>(Follow(character, {0x190, 0, 0x13C})), 100);
  EXPECT_EQ(Peek<float>(Follow(character, {0x190, 0x68, 0x70})), 1.5F);
  EXPECT_EQ(Peek<float>(Follow(character, {0x190, 0x68, 0x74})), -2.0F);
  EXPECT_EQ(Peek<float>(Follow(character, {0x190, 0x68, 0x78})), 3.0F);
  Poke(Follow(character, {0x190, 0x28, 0x17C8}), 0.3F);
  Poke(Follow(character, {0x58, 0xC8, 0x24}), std::uint8_t{1});
  EXPECT_EQ(world.DescribeCharacter(1), "1:41010000:65:90/100:0.3:1");
  EXPECT_EQ(world.DescribeCharacter(0), "0:1:2:3/4:1:0");
  world.ClearCharacters();
  EXPECT_TRUE(CharacterArray().empty());
}

TEST(World, HoldsMoreCharactersThanTheBridgeLooksAtAndThenNoMore) {
  World world;
  const std::size_t capacity = World::CharacterCapacity();
  ASSERT_GT(capacity, 512U);
  for (std::size_t i = 0; i < capacity; ++i) {
    ASSERT_EQ(world.AddCharacter(1, 6, 10, 10, 0, 0, 0), i);
  }
  EXPECT_EQ(world.AddCharacter(2, 6, 10, 10, 0, 0, 0), capacity);
  EXPECT_EQ(CharacterArray().size(), capacity);
}

void WriteSpawnRequest(std::uint64_t block, std::uint32_t id, std::int32_t mode) {
  Poke(block + 0x58, 0);
  Poke(block + 0xB0, 1.0F);
  Poke(block + 0xB4, 2.0F);
  Poke(block + 0xB8, 3.5F);
  Poke(block + 0xF0, id);
  Poke(block + 0xF4, id / 10000 * 10000);
  Poke(block + 0xF8, 1045520705);
  const char16_t kModel[] = u"c>355";
  std::memcpy(BytesAt(block + 0x100), kModel, sizeof kModel);
  Poke(block + 0x178, mode);
  Poke(block + 0x17C, 23231);
  Poke(block + 0x44, std::uint8_t{1});
}

TEST(World, TakesASpawnRequestOnceAndPutsTheCharacterIntoTheArray) {
  World world;
  ASSERT_EQ(world.SpawnBlock(), Follow(image::Cells().wcm, {0x1E648, 0}));
  EXPECT_FALSE(world.TakeSpawnRequest());
  WriteSpawnRequest(world.SpawnBlock(), 533230079, 1);
  const auto spawn = world.TakeSpawnRequest();
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->id, 533230079U);
  EXPECT_EQ(spawn->secondId, 533230000U);
  EXPECT_EQ(spawn->mode, 1);
  EXPECT_EQ(spawn->valueA, 23231);
  EXPECT_EQ(spawn->valueB, 1045520705U);
  EXPECT_EQ(spawn->model, "c>355");
  EXPECT_EQ(spawn->z, 3.5F);
  EXPECT_EQ(Peek<std::uint8_t>(world.SpawnBlock() + 0x44), 0);
  EXPECT_FALSE(world.TakeSpawnRequest());
  ASSERT_EQ(world.CharacterCount(), 1U);
  EXPECT_EQ(Peek<std::uint32_t>(world.Character(0) + 0x60), 533230079U);
  EXPECT_EQ(Peek<float>(Follow(world.Character(0), {0x190, 0x68, 0x78})), 3.5F);
}

TEST(World, StartsAfreshEachTime) {
  {
    World world(ItemVariant::Legacy);
    world.AddCharacter(1, 6, 10, 10, 0, 0, 0);
    world.As<std::uint8_t>("switches", 3) = 1;
    world.Break("hp");
    ASSERT_TRUE(image::Remove("wcm"));
  }
  EXPECT_EQ(image::Cells().wcm, 0U);
  const World world;
  EXPECT_EQ(world.CharacterCount(), 0U);
  EXPECT_EQ(world.As<std::uint8_t>("switches", 3), 0);
  EXPECT_EQ(Peek<std::int32_t>(Follow(image::Cells().wcm, {0x10EF8, 0, 0x190, 0, 0x138})), 1000);
}

}  // namespace
}  // namespace standin

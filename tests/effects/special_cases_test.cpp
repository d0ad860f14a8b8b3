// Effects that are left to chance, or that find a player who is dead or half there, rare values, or values that end
// where nothing can be written.
#include <algorithm>
#include <functional>
#include <numeric>

#include "effects/appearance.h"
#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "game/chains.h"
#include "game/game_link.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

namespace {

using enum DispatchResult;

using SpecialCases = LinkedHost;

TEST_F(SpecialCases, OneOfSeveralIsOne) {
  for (const std::string_view code : {"killenemy", "charmenemy", "damageenemy", "healenemy", "fullhealenemy"}) {
    std::vector<std::string> before;
    for (const float distance : {3.0F, 4.0F, 5.0F}) {
      before.push_back(world.DescribeCharacter(world.AddCharacter(1, 6, 50, 100, 12.5F, 12.5F, 12.5F + distance)));
    }
    EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      changed += world.DescribeCharacter(i) != before[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 1) << code;
    world.ClearCharacters();
  }
}

// The player's data elsewhere for a while: its byte `secondPage` begins the second of two pages, of which the first is
// protected.
class PlayerDataOnTwoPages {
 public:
  PlayerDataOnTwoPages(std::size_t secondPage, platform::Protection protection)
      : data(pages.AddressOf(1) - secondPage) {
    Poke(cell, data);
    pages.SetProtection(0, protection);
  }
  ~PlayerDataOnTwoPages() { Poke(cell, original); }
  PlayerDataOnTwoPages(const PlayerDataOnTwoPages&) = delete;
  PlayerDataOnTwoPages& operator=(const PlayerDataOnTwoPages&) = delete;

  template <class T>
  T Read(std::size_t offset) const {
    pages.SetProtection(0, platform::Protection::Read);
    T value{};
    EXPECT_TRUE(game::read_value(data + offset, value));
    return value;
  }

 private:
  const Pages pages{2};
  const game::HostAddress data;
  const game::HostAddress cell = game::read_ptr(game::host_globals().gdm) + 0x8;  // leads to the data
  const game::HostAddress original = game::read_ptr(cell);
};

TEST_F(SpecialCases, AsMuchIsPaintedAsCanBeWritten) {
  constexpr std::size_t kColour = 0x81B;
  const struct {
    std::size_t secondPage;
    platform::Protection protection;
    DispatchResult result;
    Colour painted;
  } cases[] = {
      {kColour + 1, platform::Protection::Read, Failed, {0, 32, 32}},
      {kColour, platform::Protection::NoAccess, Applied, {255, 32, 32}},  // without the toggle
  };
  for (const auto& [secondPage, protection, result, painted] : cases) {
    SCOPED_TRACE(secondPage);
    const PlayerDataOnTwoPages data(secondPage, protection);
    EXPECT_EQ(DispatchEffect("skin_red", 1), result);
    EXPECT_EQ(data.Read<Colour>(kColour), painted);
  }
}

TEST_F(SpecialCases, AsMuchIsTakenOffAsCanBe) {
  constexpr std::size_t kArmour = 0x3CC;
  constexpr std::size_t kWeapons = 0x39C;
  const PlayerDataOnTwoPages armour(kArmour + 4, platform::Protection::Read);
  EXPECT_EQ(DispatchEffect("noarmor", 1), Failed);
  EXPECT_EQ((armour.Read<std::array<std::int32_t, 4>>(kArmour)), (std::array{0, 10100, -1, 10300}));
  const PlayerDataOnTwoPages weapons(kWeapons + 8, platform::Protection::Read);
  EXPECT_EQ(DispatchEffect("noweapon", 1), Failed);
  EXPECT_EQ((weapons.Read<std::array<std::int32_t, 6>>(kWeapons)), (std::array{0, 0, 110000, 110000, 110000, 110000}));
}

TEST_F(SpecialCases, OfAFlagByteOnlyTheBitOfTheBossChanges) {
  std::uint8_t& flags = world.Flag(1383481);
  flags = 0b0101'0010;
  EXPECT_EQ(DispatchEffect("killboss_tolvek", 1), Applied);
  EXPECT_EQ(flags, 0b0111'0010);
  EXPECT_EQ(DispatchEffect("reviveboss_tolvek", 1), Applied);
  EXPECT_EQ(flags, 0b0101'0010);
}

TEST_F(SpecialCases, RareValuesAreTakenAsTheyAre) {
  const struct {
    std::string_view code, value;
    std::string before, after;
  } cases[] = {
      {"skin_red", "skin_toggle", "2", "0"},  {"hair_red", "hair_toggle", "-1", "0"},
      {"voice", "voice", "200", "3"},         {"ohko", "hp", "2", "1"},
      {"runesups", "runes", "-1000", "-990"}, {"runedowns", "runes", "1500000000", "1499999990"},
  };
  for (const auto& [code, value, before, after] : cases) {
    ASSERT_TRUE(world.Set(value, std::array{before}));
    EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
    EXPECT_EQ(world.Get(value), std::vector{after}) << code;
  }
}

TEST_F(SpecialCases, OneHalfOfABodyIsEnough) {
  const game::HostAddress scale = game::player_field(0x58);
  const game::HostAddress proportions = game::read_ptr(game::host_globals().gdm) + 0x8;
  for (const std::string_view code : {"giant", "sumo"}) {
    for (const bool hasScale : {true, false}) {
      for (const bool hasProportions : {true, false}) {
        const game::HostAddress ways[] = {game::read_ptr(scale), game::read_ptr(proportions)};
        Poke(scale, hasScale ? ways[0] : 0);
        Poke(proportions, hasProportions ? ways[1] : 0);
        EXPECT_EQ(DispatchEffect(code, 1), hasScale || hasProportions ? Applied : Failed) << code;
        Poke(scale, ways[0]);
        Poke(proportions, ways[1]);
      }
    }
  }
}

TEST_F(SpecialCases, ADeadPlayerIsLeftAlone) {
  EXPECT_EQ(DispatchEffect("ohko", 1), Applied);
  world.As<std::int32_t>("hp") = 0;
  world.As<std::int32_t>("stamina") = 5;
  const std::vector<std::byte> before(world.Bytes().begin(), world.Bytes().end());
  for (const std::string_view code : {"nofocus", "allstamina", "giant", "sumo"}) {
    EXPECT_EQ(DispatchEffect(code, 1), Applied) << code;
    EXPECT_FALSE(ApplyTimedEffect(code)) << code;
  }
  EXPECT_FALSE(ApplyTimedEffect("fast"));
  for (const std::int32_t hp : {-1, 0}) {
    world.As<std::int32_t>("hp") = hp;
    EXPECT_EQ(DispatchEffect("invul", 1), Failed);
    world.As<std::int32_t>("hp") = 0;
    EXPECT_TRUE(UndoTimedEffect("ohko"));
    EXPECT_TRUE(std::ranges::equal(world.Bytes(), before)) << hp;
  }
}

// What it takes and deals out is chance; that it is fair is not.
TEST_F(SpecialCases, AShuffleKeepsTheSumAndTakesWhatCanBeTaken) {
  auto& attributes = world.As<AttributeBlock>("attributes");
  constexpr AttributeBlock kBefore = {10, 5, 4, 3, 2, 1, 0, -6};
  AttributeBlock lowest = kBefore;
  AttributeBlock highest = kBefore;
  for (int round = 0; round < 500; ++round) {
    attributes = kBefore;
    ASSERT_EQ(DispatchEffect("statsrng", 1), Applied);
    EXPECT_EQ(std::reduce(attributes.begin(), attributes.end()), std::reduce(kBefore.begin(), kBefore.end()));
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      lowest[i] = std::min(lowest[i], attributes[i]);
      highest[i] = std::max(highest[i], attributes[i]);
    }
  }
  EXPECT_EQ(lowest, (AttributeBlock{6, 1, 1, 1, 1, 1, 0, -6})) << "2 to 4 are taken, of less than 5 all but one";
  EXPECT_TRUE(std::ranges::equal(highest, kBefore, std::greater())) << "any may get some";
  attributes = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(DispatchEffect("statsrng", 1), Failed) << "nothing can be taken";
}

}  // namespace

// Effects that are left to chance, or that find a player who is dead or a value that ends where nothing can be written.
#include <algorithm>
#include <numeric>

#include "effects/appearance.h"
#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "effects/timed_steps.h"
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

TEST_F(SpecialCases, AsMuchIsPaintedAsCanBeWritten) {
  constexpr std::size_t kColour = 0x81B;
  const game::HostAddress cell = game::read_ptr(game::host_globals().gdm) + 0x8;  // leads to the player's data
  const game::HostAddress data = game::read_ptr(cell);
  const struct {
    std::size_t secondPage;  // in the player's data; the first page is protected
    platform::Protection protection;
    DispatchResult result;
    Colour painted;
  } cases[] = {
      {kColour + 1, platform::Protection::Read, Failed, {0, 32, 32}},
      {kColour, platform::Protection::NoAccess, Applied, {255, 32, 32}},  // without the toggle
  };
  for (const auto& [secondPage, protection, result, painted] : cases) {
    SCOPED_TRACE(secondPage);
    const Pages pages(2);
    const game::HostAddress moved = pages.AddressOf(1) - secondPage;
    ASSERT_TRUE(game::write_value(cell, moved));
    pages.SetProtection(0, protection);
    EXPECT_EQ(DispatchEffect("skin_red", 1), result);
    pages.SetProtection(0, platform::Protection::Read);
    Colour colour{};
    EXPECT_TRUE(game::read(moved + kColour, colour.data(), colour.size()));
    EXPECT_EQ(colour, painted);
  }
  ASSERT_TRUE(game::write_value(cell, data));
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
  EXPECT_EQ(DispatchEffect("invul", 1), Failed);
  EXPECT_TRUE(UndoTimedEffect("ohko"));
  EXPECT_TRUE(std::ranges::equal(world.Bytes(), before));
}

// What it takes and deals out is chance; that it is fair is not.
TEST_F(SpecialCases, AShuffleKeepsTheSumAndLeavesNothingBelowOne) {
  auto& attributes = world.As<AttributeBlock>("attributes");
  attributes = {2, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(DispatchEffect("statsrng", 1), Applied) << "one of two can be taken";
  std::int32_t lowestOfLarge = 10;
  std::int32_t lowestOfSmall = 4;
  bool moved = false;
  for (int round = 0; round < 200; ++round) {
    attributes = {10, 4, 3, 1, 1, 1, 1, 1};
    ASSERT_EQ(DispatchEffect("statsrng", 1), Applied);
    EXPECT_EQ(std::reduce(attributes.begin(), attributes.end()), 22);
    EXPECT_GE(*std::ranges::min_element(attributes), 1);
    lowestOfLarge = std::min(lowestOfLarge, attributes[0]);
    lowestOfSmall = std::min(lowestOfSmall, attributes[1]);
    moved = moved || attributes[7] > 1;
  }
  EXPECT_EQ(lowestOfLarge, 6) << "at most 4 are taken";
  EXPECT_EQ(lowestOfSmall, 1) << "all but one is taken from a small attribute";
  EXPECT_TRUE(moved);
}

}  // namespace

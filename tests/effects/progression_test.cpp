#include "effects/progression.h"

#include <algorithm>
#include <numeric>

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "effects/timed_steps.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class Progression : public EffectHost {};

TEST_F(Progression, StepsStopAtTheirBounds) {
  const DispatchCase cases[] = {
      {"level 998", "levelup", Applied, "level 999"},
      {"level 999", "levelup", Failed},
      {"level 2", "leveldown", Applied, "level 1"},
      {"level 1", "leveldown", Failed},
      {"cycle 7", "newgameup", Applied, "cycle 8"},
      {"cycle 8", "newgameup", Failed},
      {"cycle 1", "newgamedown", Applied, "cycle 0"},
      {"cycle 0", "newgamedown", Failed},
      {"attributes 98 1 1 1 1 1 1 1", "vigorup", Applied, "attributes 99 1 1 1 1 1 1 1"},
      {"attributes 99 1 1 1 1 1 1 1", "vigorup", Failed},
      {"attributes 1 2 1 1 1 1 1 1", "minddown", Applied, "attributes 1 1 1 1 1 1 1 1"},
      {"attributes 9 9 9 9 9 9 9 1", "arcdown", Failed},
  };
  ExpectDispatches(cases);
}

TEST_F(Progression, EachAttributeHasItsOwnCodes) {
  const std::string_view names[] = {"vigor", "mind", "end", "str", "dex", "int", "faith", "arc"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    Set("attributes 10 20 30 40 50 60 70 80");
    const auto before = world.As<AttributeBlock>("attributes");
    const std::string name(names[i]);
    AttributeBlock expected = before;
    ++expected[i];
    EXPECT_EQ(DispatchEffect(name + "up", 1), Applied);
    EXPECT_EQ(world.As<AttributeBlock>("attributes"), expected);
    EXPECT_EQ(DispatchEffect(name + "down", 1), Applied);
    EXPECT_EQ(world.As<AttributeBlock>("attributes"), before);
  }
}

TEST_F(Progression, OnlyRunesCountTheQuantity) {
  const struct {
    std::string_view before, code;
    std::int32_t quantity;
    DispatchResult result;
    std::string_view after;
  } cases[] = {
      {"runes 0", "runesups", 5, Applied, "runes 50"},
      {"runes 7", "runesupm", 1, Applied, "runes 107"},
      {"runes 999997999", "runesupb", 3, Applied, "runes 999999999"},
      {"runes 999999999", "runesupb", 1, Failed, "runes 999999999"},
      {"runes 0", "runesups", 2147483647, Applied, "runes 999999999"},
      {"runes 150", "runedowns", 20, Applied, "runes 0"},
      {"runes 0", "runedowns", 1, Failed, "runes 0"},
      {"runes 999", "runedownm", 2, Applied, "runes 799"},
      {"runes 999999999", "runedownb", 2147483647, Applied, "runes 0"},
      {"level 10", "levelup", 5, Applied, "level 11"},
      {"hp 500", "damages", 5, Applied, "hp 300"},
  };
  for (const auto& [before, code, quantity, result, after] : cases) {
    SCOPED_TRACE(testing::Message() << code << " x" << quantity << " with " << before);
    Set(before);
    EXPECT_EQ(DispatchEffect(code, quantity), result);
    ExpectValues(after);
  }
}

TEST_F(Progression, AShuffleKeepsTheSumAndLeavesNothingBelowOne) {
  const DispatchCase nothingToTake[] = {{"attributes 1 1 1 1 1 0 -3 1", "statsrng", Failed}};
  ExpectDispatches(nothingToTake);
  bool moved = false;
  for (int round = 0; round < 200; ++round) {
    Set("attributes 10 4 3 1 1 1 1 1");
    ASSERT_EQ(DispatchEffect("statsrng", 1), Applied);
    const auto attributes = world.As<AttributeBlock>("attributes");
    EXPECT_EQ(std::reduce(attributes.begin(), attributes.end()), 22);
    EXPECT_GE(*std::ranges::min_element(attributes), 1);
    EXPECT_GE(attributes[0], 6);
    moved = moved || attributes[7] > 1;
  }
  EXPECT_TRUE(moved);
}

TEST_F(Progression, AShiftIsTakenBackOnlyWhereItStillShows) {
  const struct {
    std::string_view code, meanwhile, after;
  } cases[] = {
      {"statsup", "attributes 65 64 40 56 55 15 65 65", "attributes 40 39 40 31 55 15 40 40"},
      {"statsdown", "attributes 15 16 40 24 25 65 15 15", "attributes 40 41 40 49 25 65 40 40"},
  };
  for (const auto& [code, meanwhile, after] : cases) {
    SCOPED_TRACE(code);
    Set("attributes 40 40 40 40 40 40 40 40");
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    ExpectValues(code == "statsup" ? "attributes 65 65 65 65 65 65 65 65" : "attributes 15 15 15 15 15 15 15 15");
    EXPECT_EQ(Saved().savedStats[7], 40);
    Set(meanwhile);
    EXPECT_TRUE(ApplyTimedEffect(code));  // a shift is written only once
    ExpectValues(meanwhile);
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues(after);
  }
}

}  // namespace

// Effects on the player's numbers, where they are told apart by one point.
#include <algorithm>
#include <numeric>

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "effects/timed_steps.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class Numbers : public EffectHost {};

TEST_F(Numbers, MoveByTheirPartWithinThresholdsAndBounds) {
  const DispatchCase cases[] = {
      {"hp 50, max_hp 100", "heals", Applied, "hp 70, max_hp 100"},
      {"hp 89", "heals", Applied, "hp 100"},
      {"hp 90", "heals", Failed},
      {"hp 79", "healm", Applied, "hp 100"},
      {"hp 80", "healb", Failed},
      {"hp 11", "damages", Applied, "hp 1"},
      {"hp 10", "damages", Failed},
      {"hp 21", "damagem", Applied, "hp 1"},
      {"hp 20", "damagem", Failed},
      {"hp 200", "damages", Applied, "hp 100"},
      {"hp 1, max_hp 0", "heals", Failed},
      {"hp 1, max_hp -5", "damages", Failed},
      {"hp 1500000000, max_hp 2147483647", "healm", Applied, "hp 2147483647"},
      {"hp -2147483648, max_hp 100", "heals", Applied, "hp 0"},
      {"hp -2147483648", "healm", Applied, "hp 0"},
      {"hp 2", "ohko", Applied, "hp 1"},
      {"fp 50, max_fp 104", "drains", Applied, "fp 30"},
      {"fp 8, max_fp 100", "drains", Applied, "fp 0"},
      {"fp 5", "drains", Failed},
      {"fp 11", "drainm", Applied, "fp 1"},
      {"fp 10", "drainb", Failed},
      {"fp 94", "restores", Applied, "fp 100"},
      {"fp 95", "restores", Failed},
      {"fp 90", "restoreb", Failed},
      {"fp -2147483648", "restores", Applied, "fp 0"},
      {"fp -2147483648", "restorem", Applied, "fp 0"},
      {"stamina 6, max_stamina 100", "sdrains", Applied, "stamina 0"},
      {"stamina 11", "sdrainm", Applied, "stamina 1"},
      {"stamina 95", "srestores", Failed},
      {"stamina -2147483648", "srestores", Applied, "stamina 0"},
      {"stamina -2147483648", "srestorem", Applied, "stamina 0"},
      {"level 998", "levelup", Applied, "level 999"},
      {"level 999", "levelup", Failed},
      {"level 2", "leveldown", Applied, "level 1"},
      {"level 1", "leveldown", Failed},
      {"cycle 7", "newgameup", Applied, "cycle 8"},
      {"cycle 8", "newgameup", Failed},
      {"cycle 1", "newgamedown", Applied, "cycle 0"},
      {"cycle 0", "newgamedown", Failed},
      {"attributes 98 1 1 1 1 1 1 1", "vigorup", Applied, "attributes 99 1 1 1 1 1 1 1"},
      {"attributes 99 2 1 1 1 1 1 1", "vigorup", Failed},
      {"attributes 99 2 1 1 1 1 1 1", "minddown", Applied, "attributes 99 1 1 1 1 1 1 1"},
      {"attributes 9 9 9 9 9 9 9 1", "arcdown", Failed},
      {"runes 1", "runedowns", Applied, "runes 0"},
      {"runes 999999998", "runesups", Applied, "runes 999999999"},
      {"runes 999997999", "runesupb", Applied, "runes 999999999", 3},
      {"runes 0", "runesups", Applied, "runes 999999999", 2147483647},
      {"runes 999", "runedownm", Applied, "runes 799", 2},
      {"runes 150", "runedowns", Applied, "runes 0", 20},
  };
  ExpectDispatches(cases);
}

TEST_F(Numbers, AShuffleKeepsTheSumAndLeavesNothingBelowOne) {
  const DispatchCase nothingToTake[] = {{"attributes 1 1 1 1 1 0 -3 1", "statsrng", Failed}};
  ExpectDispatches(nothingToTake);
  std::int32_t lowest = 4;
  bool moved = false;
  for (int round = 0; round < 200; ++round) {
    Set("attributes 10 4 3 1 1 1 1 1");
    ASSERT_EQ(DispatchEffect("statsrng", 1), Applied);
    const auto attributes = world.As<AttributeBlock>("attributes");
    EXPECT_EQ(std::reduce(attributes.begin(), attributes.end()), 22);
    EXPECT_GE(*std::ranges::min_element(attributes), 1);
    EXPECT_GE(attributes[0], 6);
    lowest = std::min(lowest, attributes[1]);
    moved = moved || attributes[7] > 1;
  }
  EXPECT_EQ(lowest, 1) << "all but one is taken from a small attribute";
  EXPECT_TRUE(moved);
}

TEST_F(Numbers, AShiftIsTakenBackOnlyWhereItStillShows) {
  const struct {
    std::string_view code, shifted, meanwhile, after;
  } cases[] = {
      {"statsup", "attributes 65 65 65 65 65 65 65 65", "attributes 65 64 40 56 55 15 65 65",
       "attributes 40 39 40 31 55 15 40 40"},
      {"statsdown", "attributes 15 15 15 15 15 15 15 15", "attributes 15 16 40 24 25 65 15 15",
       "attributes 40 41 40 49 25 65 40 40"},
  };
  for (const auto& [code, shifted, meanwhile, after] : cases) {
    SCOPED_TRACE(code);
    Set("attributes 40 40 40 40 40 40 40 40");
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    ExpectValues(shifted);
    Set(meanwhile);
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues(after);
  }
}

}  // namespace

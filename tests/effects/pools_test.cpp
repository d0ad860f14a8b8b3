#include "effects/pools.h"

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "effects/timed_steps.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class Pools : public EffectHost {};

TEST_F(Pools, MoveByTheirPartWithinThresholdAndFloor) {
  const DispatchCase cases[] = {
      {"hp 50, max_hp 100", "heals", Applied, "hp 70, max_hp 100"},
      {"hp 89", "heals", Applied, "hp 100"},
      {"hp 90", "heals", Failed},
      {"hp 0", "heals", Applied, "hp 20"},
      {"hp 79", "healm", Applied, "hp 100"},
      {"hp 79", "healb", Applied, "hp 100"},
      {"hp 80", "healb", Failed},
      {"hp 80", "damages", Applied, "hp 60"},
      {"hp 11", "damages", Applied, "hp 1"},
      {"hp 10", "damages", Failed},
      {"hp 30", "damagem", Applied, "hp 1"},
      {"hp 20", "damagem", Failed},
      {"hp 200", "damages", Applied, "hp 100"},
      {"hp 0", "kill", Applied, "hp 0"},
      {"fp 8, max_fp 100", "drains", Applied, "fp 0"},
      {"fp 5", "drains", Failed},
      {"fp 40", "drainm", Applied, "fp 1"},
      {"fp 11", "drainb", Applied, "fp 0"},
      {"fp 10", "drainb", Failed},
      {"fp 94", "restores", Applied, "fp 100"},
      {"fp 10", "restorem", Applied, "fp 60"},
      {"fp 89", "restoreb", Applied, "fp 100"},
      {"fp 90", "restoreb", Failed},
      {"fp 50, max_fp 104", "drains", Applied, "fp 30"},
      {"stamina 94, max_stamina 100", "srestores", Applied, "stamina 100"},
      {"stamina 95", "srestores", Failed},
      {"stamina 90", "srestorem", Failed},
      {"stamina 50", "sdrainb", Applied, "stamina 0"},
      {"stamina 50", "sdrains_whatever", Applied, "stamina 30"},
      {"hp 1, max_hp 0", "heals", Failed},
      {"hp 1, max_hp 0", "damages", Failed},
      {"hp 1, max_hp -5", "damages", Failed},
      {"hp 1500000000, max_hp 2147483647", "healm", Applied, "hp 2147483647"},
      {"hp -2147483648, max_hp 100", "heals", Applied, "hp 0"},
  };
  ExpectDispatches(cases);
}

TEST_F(Pools, StaminaMovesAsFpDoes) {
  Set("max_fp 100, max_stamina 100");
  for (const std::string fpCode : {"drains", "drainm", "drainb", "restores", "restorem", "restoreb"}) {
    for (std::int32_t points = 0; points <= 100; ++points) {
      SCOPED_TRACE(fpCode + " at " + std::to_string(points));
      world.As<std::int32_t>("fp") = points;
      world.As<std::int32_t>("stamina") = points;
      EXPECT_EQ(DispatchEffect(fpCode, 1), DispatchEffect("s" + fpCode, 1));
      EXPECT_EQ(world.As<std::int32_t>("fp"), world.As<std::int32_t>("stamina"));
    }
  }
}

TEST_F(Pools, AHeldHpComesBackOnce) {
  const struct {
    std::string_view code, atStart, afterDamage;
  } cases[] = {{"ohko", "hp 1", "hp 1"}, {"invul", "hp 1000", "hp 1000"}};
  for (const auto& [code, atStart, afterDamage] : cases) {
    SCOPED_TRACE(code);
    Set("hp 700, max_hp 1000");
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    ExpectValues(atStart);
    Set("hp 300");
    EXPECT_TRUE(ApplyTimedEffect(code));
    ExpectValues(afterDamage);
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues("hp 700");
    Set("hp 5");
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues("hp 5");
  }
}

TEST_F(Pools, TheTwoHpHoldsShareOneSlot) {
  Set("hp 700");
  EXPECT_EQ(DispatchEffect("invul", 1), Applied);
  EXPECT_EQ(DispatchEffect("ohko", 1), Applied);  // saves what the first has made of it
  EXPECT_TRUE(UndoTimedEffect("invul"));
  ExpectValues("hp 1000");
  Set("hp 5");
  EXPECT_TRUE(UndoTimedEffect("ohko"));
  ExpectValues("hp 5");
}

TEST_F(Pools, AFailedHpHoldHasNothingToGiveBack) {
  Set("hp 700");
  EXPECT_EQ(DispatchEffect("ohko", 1), Applied);
  Set("hp 0");
  EXPECT_EQ(DispatchEffect("invul", 1), Failed);
  EXPECT_EQ(Saved().savedHp, 0);
  EXPECT_TRUE(UndoTimedEffect("ohko"));
  ExpectValues("hp 0");
}

TEST_F(Pools, HeldPoolsStayAsTheyAreLeft) {
  const struct {
    std::string_view code, held;
  } cases[] = {{"nofocus", "fp 0"}, {"allfocus", "fp 200"}, {"nostamina", "stamina 0"}, {"allstamina", "stamina 150"}};
  for (const auto& [code, held] : cases) {
    SCOPED_TRACE(code);
    Set("fp 60, max_fp 200, stamina 60, max_stamina 150");
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    ExpectValues(held);
    Set("fp 70, stamina 70");
    EXPECT_TRUE(ApplyTimedEffect(code));
    ExpectValues(held);
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues(held);
  }
  // They start on any player, even one that is not there.
  world.SetLoading(true);
  EXPECT_EQ(DispatchEffect("nofocus", 1), Applied);
}

}  // namespace

#include "effects/timed_steps.h"

#include "effects/catalogue.h"
#include "platform/memory.h"
#include "tests/effects/host.h"

namespace {

using enum DispatchResult;

class TimedSteps : public EffectHost {
 protected:
  // Takes the right to write from the page of a value for as long as this lives.
  class ReadOnly {
   public:
    explicit ReadOnly(const void* value) : address(reinterpret_cast<std::uintptr_t>(value)) {
      EXPECT_TRUE(platform::Protect(address, 1, platform::Protection::Read, previous));
    }
    ~ReadOnly() { platform::Reprotect(address, 1, previous); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

   private:
    std::uintptr_t address;
    platform::NativeProtection previous = 0;
  };
};

TEST_F(TimedSteps, StartHoldAndEndWithTheseValues) {
  // The host wears the effect off between the start and the next tick.
  const struct {
    std::string_view code, before, held, after;
  } cases[] = {
      {"nogravity", "gravity_flag 17", "gravity_flag 49", "gravity_flag 17"},
      {"invis", "draw_flag 255", "draw_flag 247", "draw_flag 255"},
      {"fast", "speed 1.5", "speed 2", "speed 1"},
      {"slow", "speed 1.5", "speed 0.5", "speed 1"},
      {"hyper", "speed 1.5", "speed 8", "speed 1"},
      {"ultraslow", "speed 1.5", "speed 0.125", "speed 1"},
      {"freeze", "speed 1.5", "speed 0", "speed 1"},
      {"infarrows", "switches 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9", "switches 9 9 9 9 9 9 1 9 9 9 9 9 9 9 9 9",
       "switches 9 9 9 9 9 9 0 9 9 9 9 9 9 9 9 9"},
      {"infitems", "switches 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9", "switches 9 9 9 1 9 9 9 9 9 9 9 9 9 9 9 9",
       "switches 9 9 9 0 9 9 9 9 9 9 9 9 9 9 9 9"},
      {"giant", "scale 1.1 1.2 1.3", "scale 2 2 2", "scale 1 1 1"},
      {"tiny", "scale 1.1 1.2 1.3", "scale 0.5 0.5 0.5", "scale 1 1 1"},
      {"wide", "scale 1.1 1.2 1.3", "scale 3 1.2 1.3", "scale 1 1 1"},
      {"narrow", "scale 1.1 1.2 1.3", "scale 0.33 1.2 1.3", "scale 1 1 1"},
      {"tall", "scale 1.1 1.2 1.3", "scale 1.1 3 1.3", "scale 1 1 1"},
      {"short", "scale 1.1 1.2 1.3", "scale 1.1 0.33 1.3", "scale 1 1 1"},
      {"thick", "scale 1.1 1.2 1.3", "scale 1.1 1.2 3", "scale 1 1 1"},
      {"thin", "scale 1.1 1.2 1.3", "scale 1.1 1.2 0.33", "scale 1 1 1"},
      {"sumo", "proportions 1 2 3 4 5 6 7", "proportions 10 10 10 10 10 10 10",
       "proportions 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004"},
      {"slender", "proportions 1 2 3 4 5 6 7", "proportions -5 -5 -5 -5 -5 -5 -5",
       "proportions 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004"},
      {"bighead", "proportions 1 2 3 4 5 6 7", "proportions 10 2 3 4 5 6 7", "proportions 0.0004 2 3 4 5 6 7"},
      {"gianthead", "proportions 1 2 3 4 5 6 7", "proportions 75 2 3 4 5 6 7", "proportions 0.0004 2 3 4 5 6 7"},
      {"smallhead", "proportions 1 2 3 4 5 6 7", "proportions -5 2 3 4 5 6 7", "proportions 0.0004 2 3 4 5 6 7"},
      {"camfirst", "camera_distance 4, camera_height 2, draw_flag 8",
       "camera_distance 0.1, camera_height 1.5, draw_flag 0", "camera_distance 3.8, camera_height 1.45, draw_flag 8"},
      {"camnear", "camera_distance 4, camera_height 2", "camera_distance 1, camera_height 2", "camera_distance 3.8"},
      {"camfar", "camera_distance 4", "camera_distance 10", "camera_distance 3.8"},
      {"camlow", "camera_height 2, camera_fov 50", "camera_height 0.5, camera_fov 50", "camera_height 1.45"},
      {"camhigh", "camera_height 2", "camera_height 3", "camera_height 1.45"},
      {"camwide", "camera_fov 50, camera_distance 4", "camera_fov 120, camera_distance 4", "camera_fov 48"},
      {"camewide", "camera_fov 50", "camera_fov 140", "camera_fov 48"},
      {"caminvert", "camera_fov 50", "camera_fov 300", "camera_fov 48"},
  };
  for (const auto& [code, before, held, after] : cases) {
    SCOPED_TRACE(code);
    Set(before);
    EXPECT_EQ(DispatchEffect(code, 1), Applied);
    ExpectValues(held);
    Set(before);
    EXPECT_TRUE(ApplyTimedEffect(code));
    ExpectValues(held);
    EXPECT_TRUE(UndoTimedEffect(code));
    ExpectValues(after);
  }
}

TEST_F(TimedSteps, GravityAndTheEndOfASpeedLetAHeldPlayerGo) {
  const struct { std::int32_t animation, hold; } cases[] = {{202040, 0}, {4000, 0}, {4001, 5}, {0, 5}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.animation);
    const auto heldAfter = [&](auto step) {
      world.As<std::int32_t>("animation") = row.animation;
      world.As<std::int32_t>("hold") = 5;
      step();
      return world.As<std::int32_t>("hold");
    };
    EXPECT_EQ(heldAfter([] { (void)DispatchEffect("nogravity", 1); }), row.hold);
    EXPECT_EQ(heldAfter([] { (void)ApplyTimedEffect("nogravity"); }), row.hold);
    EXPECT_EQ(heldAfter([] { (void)UndoTimedEffect("freeze"); }), row.hold);
    EXPECT_EQ(heldAfter([] { (void)DispatchEffect("freeze", 1); }), 5);
    EXPECT_EQ(heldAfter([] { (void)UndoTimedEffect("nogravity"); }), 5);
  }
}

TEST_F(TimedSteps, WhatIsRightAlreadyIsNotWritten) {
  Set("gravity_flag 32, draw_flag 0");
  const ReadOnly page(world.At("gravity_flag"));
  EXPECT_EQ(DispatchEffect("nogravity", 1), Applied);
  EXPECT_EQ(DispatchEffect("invis", 1), Applied);
  EXPECT_FALSE(UndoTimedEffect("nogravity"));
  EXPECT_FALSE(UndoTimedEffect("invis"));
  Set("hp 1");
  const ReadOnly pools(world.At("hp"));
  EXPECT_TRUE(ApplyTimedEffect("ohko"));
  EXPECT_FALSE(ApplyTimedEffect("invul"));
}

TEST_F(TimedSteps, ABodyThatCanBeReachedStartsWhateverIsWritten) {
  {
    const ReadOnly page(world.At("scale"));
    EXPECT_EQ(DispatchEffect("giant", 1), Applied);
    EXPECT_FALSE(ApplyTimedEffect("giant"));
    EXPECT_FALSE(UndoTimedEffect("giant"));
  }
  Set("hp 0");
  EXPECT_EQ(DispatchEffect("giant", 1), Applied);
  EXPECT_EQ(DispatchEffect("sumo", 1), Applied);
  ExpectValues("scale 1 1 1, proportions 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004 0.0004");
  world.SetLoading(true);
  EXPECT_EQ(DispatchEffect("giant", 1), Applied);  // the proportions are still there
  ASSERT_TRUE(world.Break("cycle"));               // on the way to the proportions
  EXPECT_EQ(DispatchEffect("giant", 1), Failed);
  EXPECT_EQ(DispatchEffect("bighead", 1), Failed);
}

TEST_F(TimedSteps, FirstPersonWithoutACameraLeavesThePlayerDrawn) {
  ASSERT_TRUE(world.Break("camera_distance"));
  ASSERT_TRUE(world.Break("fixed_camera_distance"));
  EXPECT_EQ(DispatchEffect("camfirst", 1), Failed);
  ExpectValues("draw_flag 8");
}

TEST_F(TimedSteps, OfTwoEffectsOnOneValueTheRunningOneShowsAgain) {
  EXPECT_EQ(DispatchEffect("fast", 1), Applied);
  EXPECT_EQ(DispatchEffect("slow", 1), Applied);
  EXPECT_TRUE(UndoTimedEffect("slow"));
  ExpectValues("speed 1");
  EXPECT_TRUE(ApplyTimedEffect("fast"));
  ExpectValues("speed 2");
}

TEST_F(TimedSteps, HiddenPatchesTheHostsJumpOnce) {
  const auto jump = standin::image::PatchedJump();
  const std::vector<std::uint8_t> before(jump.begin(), jump.end());
  EXPECT_TRUE(UndoTimedEffect("hidden"));
  EXPECT_EQ(DispatchEffect("hidden", 1), Applied);
  EXPECT_EQ(DispatchEffect("hidden", 1), Applied);
  EXPECT_EQ((std::vector<std::uint8_t>(jump.begin(), jump.end())), (std::vector<std::uint8_t>{0x90, 0x90}));
  EXPECT_TRUE(UndoTimedEffect("hidden"));
  EXPECT_EQ((std::vector<std::uint8_t>(jump.begin(), jump.end())), before);
  EXPECT_TRUE(UndoTimedEffect("hidden"));
}

TEST_F(TimedSteps, AnUndoWithoutAStartWritesTheNeutralValues) {
  Set("scale 1.5 1.5 1.5, hp 400");
  EXPECT_TRUE(UndoTimedEffect("giant"));
  EXPECT_TRUE(UndoTimedEffect("ohko"));
  EXPECT_TRUE(UndoTimedEffect("heals"));
  EXPECT_TRUE(UndoTimedEffect("giant_x"));
  ExpectValues("scale 1 1 1, hp 400");
}

}  // namespace

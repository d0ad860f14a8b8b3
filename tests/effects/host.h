// The in-memory host with the bridge linked to it.
#pragma once

#include <gtest/gtest.h>

#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "standin/duskhollow/world.h"
#include "tests/fakes/clock.h"

class EffectHost : public testing::Test {
 protected:
  // Everything as at load, the link found, the last spawn long ago.
  EffectHost() {
    game::forget_link();
    game::forget_hidden_patch();
    game::forget_camera();
    game::forget_safe_area();
    Saved() = {};
    PassSpawnPause();
    EXPECT_TRUE(game::init());
  }

  // As after half a second in which the host took the last spawn and its companions.
  void PassSpawnPause() {
    game::forget_spawns();
    fake_clock::Advance(500);
  }

  standin::World world;
};

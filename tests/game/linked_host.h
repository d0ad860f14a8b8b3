// A fixture with an in-memory host and an established game link.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/camera_block.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/host_memory.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/world.h"
#include "tests/game/logged_lines.h"

class LinkedHost : public testing::Test {
 protected:
  LinkedHost() {
    game::forget_camera();
    game::forget_hidden_patch();
    game::forget_link();
    game::forget_safe_area();
    game::forget_spawns();
    EXPECT_TRUE(game::init());
    log.Take();
  }

  standin::World world;
  LoggedLines log;
};

// Stores `value` in the host at `address`, which must be writable.
template <class T>
void Poke(game::HostAddress address, const T& value) {
  ASSERT_TRUE(game::write_value(address, value));
}

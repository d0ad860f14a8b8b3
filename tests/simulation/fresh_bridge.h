#pragma once

#include "bridge/game_state.h"
#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/player_state.h"
#include "game/spawning.h"

// Resets the state of the main loop and the effects between tests. Keeps the connector and the link to the host. Worker
// thread.
inline void ForgetPasses() {
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  ForgetSavedValues();
  ResetSettling();
  ResetTimedEffects();
  ResetMainLoop();
}

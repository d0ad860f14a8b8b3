// Resets the bridge's process-wide state between tests.
#pragma once

#include "bridge/game_state.h"
#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/player_state.h"
#include "game/spawning.h"

// Resets the state of the main loop and the effects, but neither the connector nor the link to the host. Worker thread.
inline void ForgetPasses() {
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  ForgetSavedValues();
  ResetSettling();
  ResetTimedEffects();
  ResetMainLoop();
}

// The bridge's state, which is the process's, as at load.
#pragma once

#include "bridge/game_state.h"
#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/player_state.h"
#include "game/spawning.h"

// Forgets what passes and effects have left; not the link to the host, nor what the connector holds. The worker.
inline void ForgetPasses() {
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  ForgetSavedValues();
  ResetSettling();
  ResetTimedEffects();
  ResetMainLoop();
}

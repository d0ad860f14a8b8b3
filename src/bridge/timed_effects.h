// Effects that last for a while, by the id of the request that started them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bridge/game_state.h"

struct TimedEffect {
  std::string code;
  std::int32_t remainingMs = 0;  // running time left; frozen while paused
  bool paused = false;
};

// Ordered by id, so that of two effects on one value the newer one always shows.
using TimedEffectTable = std::map<std::uint32_t, TimedEffect>;

// The running timed effects. Worker thread.
TimedEffectTable& TimedEffects() noexcept;

// Once a pass: counts the time down, applies the effects again while `state` lets them run, pauses and resumes them,
// and undoes and reports those whose time is up. Worker thread.
void TickTimedEffects(GameState state);

// Empties the table and restarts the clock of the passes. Worker thread.
void ResetTimedEffects() noexcept;

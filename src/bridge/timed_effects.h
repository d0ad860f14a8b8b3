// Timed effects, keyed by the id of the request that started them.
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

// Ordered by id: if two effects write the same value, the one with the higher id is applied last and wins.
using TimedEffectTable = std::map<std::uint32_t, TimedEffect>;

// The timed effects that have not ended, including paused ones. Worker thread.
TimedEffectTable& TimedEffects() noexcept;

// Called once per pass. If `state` is Ready or SafeArea, resumes paused effects, applies every effect again and counts
// down its time, then undoes and reports finished effects. In any other state, pauses all effects. Worker thread.
void TickTimedEffects(GameState state);

// Empties the table. The next tick measures its play time from this call. Worker thread.
void ResetTimedEffects() noexcept;

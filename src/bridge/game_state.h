// The game's state, with the numbers that the wire protocol uses.
#pragma once

#include <cstdint>

enum class GameState : std::int32_t {
  Unknown = 0,
  Ready = 1,
  Loading = -6,
  SafeArea = -9,
  Dead = -12,
  Resting = -13,
};

// Returns the state's name, or "Unknown" if `state` is not one of the above. Any thread.
const char* GameStateName(GameState state) noexcept;

// Returns true once the player has been ready for 2 s (the settle time) without a break. Worker thread.
[[nodiscard]] bool IsSettled() noexcept;

// Reads the host's memory and returns the state. Restarts the settle time if the player is not ready. Worker thread.
[[nodiscard]] GameState ComputeGameState() noexcept;

// Restarts the settle time. Worker thread.
void ResetSettling() noexcept;

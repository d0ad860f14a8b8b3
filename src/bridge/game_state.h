// The game's state, as the numbers that the app knows.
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

// The state's name; "Unknown" for any other number. Any thread.
const char* GameStateName(GameState state) noexcept;

// True once the player has been ready for 2 s without a break. Worker thread.
[[nodiscard]] bool IsSettled() noexcept;

// Reads the host and returns the state. The settle time restarts whenever the player is not ready. Worker thread.
[[nodiscard]] GameState ComputeGameState() noexcept;

// Restarts the settle time. Worker thread.
void ResetSettling() noexcept;

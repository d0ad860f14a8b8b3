#include "bridge/game_state.h"

#include <optional>

#include "game/game_link.h"
#include "game/player_state.h"
#include "platform/clock.h"

namespace {

constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;

constinit std::optional<std::int64_t> readySince;  // steady nanoseconds; empty while the player is not ready

GameState StateOfReadyPlayer() {
  if (!IsSettled()) {
    return GameState::Loading;
  }
  if (game::is_resting()) {
    return GameState::Resting;
  }
  return game::in_safe_area() ? GameState::SafeArea : GameState::Ready;
}

}  // namespace

const char* GameStateName(GameState state) noexcept {
  switch (state) {
    case GameState::Unknown:
      return "Unknown";
    case GameState::Ready:
      return "Ready";
    case GameState::Loading:
      return "Loading";
    case GameState::SafeArea:
      return "SafeArea";
    case GameState::Dead:
      return "Dead";
    case GameState::Resting:
      return "Resting";
  }
  return "Unknown";
}

bool IsSettled() noexcept {
  if (!game::is_ready()) {
    ResetSettling();
    return false;
  }
  const std::int64_t now = platform::SteadyNanoseconds();
  if (!readySince) {
    readySince = now;
  }
  return now - *readySince >= kSettleNanoseconds;
}

GameState ComputeGameState() noexcept {
  if (!game::is_initialised()) {
    return GameState::Unknown;
  }
  if (game::is_ready()) {
    return StateOfReadyPlayer();
  }
  // The player must settle again after every loading screen and death.
  ResetSettling();
  if (!game::hp_readable()) {
    return GameState::Loading;
  }
  return game::is_alive() ? GameState::Unknown : GameState::Dead;
}

void ResetSettling() noexcept {
  readySince.reset();
}

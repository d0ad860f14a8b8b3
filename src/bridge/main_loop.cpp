#include "bridge/main_loop.h"

#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "bridge/effect_requests.h"
#include "bridge/game_state.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "game/game_link.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "overlay/overlay.h"
#include "platform/clock.h"
#include "support/config.h"
#include "support/log.h"

namespace {

constexpr unsigned kPassPauseMs = 100;

constinit std::optional<GameState> lastReportedState;  // kept across reconnects

void LinkToGame() {
  if (!game::is_initialised() && game::init()) {
    Log::Write(LogLevel::Info, "Duskhollow game link initialized");
  }
}

void FeedOverlay(GameState state) {
  if (!game::is_initialised() || !BridgeConfig::Overlay()) {
    return;
  }
  std::array<char, 256> line;
  game::format_state(static_cast<std::int32_t>(state), line.data(), line.size());
  std::array<char, 320> text;
  std::snprintf(text.data(), text.size(), "[KS] %s (%s)", line.data(), GameStateName(state));
  SetOverlayText(text.data());
}

void ReportState(GameState state) {
  std::uint32_t requestId = 0;  // stays 0 if the app has not asked for the state
  const bool asked = theConnector->TakeStateRequest(requestId);
  if (!asked && lastReportedState == state) {
    return;
  }
  lastReportedState = state;
  const auto number = static_cast<std::int32_t>(state);
  theConnector->SendGameUpdate(requestId, number);
  Log::Write(LogLevel::Verb, "game state -> %d (request=%u)", number, requestId);
}

// Returns true if the request has been answered. Returns false if the effect can't start or an error occurs; the caller
// then refuses the request.
bool CarryOut(const Command& command) noexcept {
  try {
    return command.type == kStopRequest ? StopEffect(command) : StartEffect(command);
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Error, "effect %s: error: %s", command.code.data(), error.what());
    return false;
  }
}

void CarryOutRequests() {
  while (theConnector->PendingCount() > 0) {
    const std::shared_ptr<const Command> command = theConnector->PopCommand();
    if (!command) {
      return;
    }
    if (!CarryOut(*command)) {
      theConnector->Respond(command->id, EffectStatus::NotApplied, "effect could not be applied");
      theConnector->ForgetCommand(command->id);
    }
  }
}

void RunSteps() {
  LinkToGame();
  if (theConnector != nullptr) {
    theConnector->EnsureConnected(kBridgePort);
  }
  const GameState state = ComputeGameState();
  if (theConnector != nullptr && theConnector->IsConnected()) {
    FeedOverlay(state);
    ReportState(state);
  }
  TickTimedEffects(state);
  game::spawn_upkeep();
  if (theConnector != nullptr && theConnector->IsConnected()) {
    CarryOutRequests();
  }
}

}  // namespace

void RunPass() noexcept {
  try {
    RunSteps();
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Error, "pass error: %s", error.what());
  }
}

void BridgeMain() noexcept {
  for (;;) {
    RunPass();
    platform::SleepMilliseconds(kPassPauseMs);
  }
}

void ResetMainLoop() noexcept {
  lastReportedState.reset();
}

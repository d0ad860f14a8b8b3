#include "bridge/timed_effects.h"

#include <vector>

#include "bridge/the_connector.h"
#include "effects/timed_steps.h"
#include "platform/clock.h"
#include "support/log.h"
#include "support/no_destructor.h"

namespace {

// A pass this much longer than its normal length was a stall of the host, which is no play time.
constexpr std::int64_t kLongestStepMs = 500;
constexpr std::int64_t kStepOfStalledPassMs = 100;

struct State {
  TimedEffectTable effects;
  std::int64_t lastTick = platform::SteadyNanoseconds();
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

// The play time of the pass that ends now, in milliseconds.
std::int32_t TakeStep() {
  State& state = TheState();
  const std::int64_t now = platform::SteadyNanoseconds();
  const std::int64_t elapsedMs = (now - state.lastTick) / platform::kNanosecondsPerMillisecond;
  state.lastTick = now;
  if (elapsedMs < 0) {
    return 0;
  }
  return static_cast<std::int32_t>(elapsedMs > kLongestStepMs ? kStepOfStalledPassMs : elapsedMs);
}

void Pause(Connector& connector, std::uint32_t id, TimedEffect& effect, GameState state) {
  effect.paused = true;
  connector.Respond(id, EffectStatus::Paused, "", effect.remainingMs);
  Log::Write(LogLevel::Verb, "timed %u (%s): paused, state=%s (%d ms left)", id, effect.code.c_str(),
             GameStateName(state), effect.remainingMs);
}

void Resume(Connector& connector, std::uint32_t id, TimedEffect& effect) {
  effect.paused = false;
  connector.Respond(id, EffectStatus::Resumed, "", effect.remainingMs);
  Log::Write(LogLevel::Verb, "timed %u (%s): resumed (%d ms left)", id, effect.code.c_str(), effect.remainingMs);
}

void PauseAll(Connector& connector, GameState state) {
  for (auto& [id, effect] : TimedEffects()) {
    if (!effect.paused) {
      Pause(connector, id, effect, state);
    }
  }
}

// Returns the ids of the effects whose time is up.
std::vector<std::uint32_t> RunAll(Connector& connector, std::int32_t step) {
  std::vector<std::uint32_t> finished;
  for (auto& [id, effect] : TimedEffects()) {
    if (effect.paused) {
      Resume(connector, id, effect);
    }
    ApplyTimedEffect(effect.code);
    effect.remainingMs -= step;
    if (effect.remainingMs <= 0) {
      finished.push_back(id);
    }
  }
  return finished;
}

void Finish(Connector& connector, std::uint32_t id) {
  const auto entry = TimedEffects().find(id);
  if (entry == TimedEffects().end()) {
    return;
  }
  Log::Write(LogLevel::Info, "timed %u (%s): finished", id, entry->second.code.c_str());
  UndoTimedEffect(entry->second.code);
  connector.Respond(id, EffectStatus::Finished, "");
  TimedEffects().erase(entry);
}

}  // namespace

TimedEffectTable& TimedEffects() noexcept {
  return TheState().effects;
}

void TickTimedEffects(GameState state) {
  const std::int32_t step = TakeStep();
  Connector* const connector = TheConnector();
  if (connector == nullptr || TimedEffects().empty()) {
    return;
  }
  if (state != GameState::Ready && state != GameState::SafeArea) {
    PauseAll(*connector, state);
    return;
  }
  for (const std::uint32_t id : RunAll(*connector, step)) {
    Finish(*connector, id);
  }
}

void ResetTimedEffects() noexcept {
  TheState().effects.clear();
  TheState().lastTick = platform::SteadyNanoseconds();
}

#include "bridge/timed_effects.h"

#include "bridge/the_connector.h"
#include "effects/catalogue.h"
#include "platform/clock.h"
#include "support/log.h"
#include "support/no_destructor.h"

namespace {

// If more than kMaxStepMs have passed since the last pass, the host stalled. A stall is not play time, so only
// kStepOfStalledPassMs are counted.
constexpr std::int64_t kMaxStepMs = 500;
constexpr std::int64_t kStepOfStalledPassMs = 100;

struct State {
  TimedEffectTable effects;
  std::int64_t lastTick = platform::SteadyNanoseconds();
};

State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

// Returns the play time since the last pass, in milliseconds.
std::int32_t TakeStep() {
  State& state = TheState();
  const std::int64_t now = platform::SteadyNanoseconds();
  const std::int64_t elapsedMs = (now - state.lastTick) / platform::kNanosecondsPerMillisecond;
  state.lastTick = now;
  if (elapsedMs < 0) {
    return 0;
  }
  return static_cast<std::int32_t>(elapsedMs > kMaxStepMs ? kStepOfStalledPassMs : elapsedMs);
}

void Pause(std::uint32_t id, TimedEffect& effect, GameState state) {
  effect.paused = true;
  theConnector->Respond(id, EffectStatus::Paused, "", effect.remainingMs);
  Log::Write(LogLevel::Verb, "timed %u (%s): paused, state=%s (%d ms left)", id, effect.code.c_str(),
             GameStateName(state), effect.remainingMs);
}

void Resume(std::uint32_t id, TimedEffect& effect) {
  effect.paused = false;
  theConnector->Respond(id, EffectStatus::Resumed, "", effect.remainingMs);
  Log::Write(LogLevel::Verb, "timed %u (%s): resumed (%d ms left)", id, effect.code.c_str(), effect.remainingMs);
}

void Finish(std::uint32_t id, const TimedEffect& effect) {
  Log::Write(LogLevel::Info, "timed %u (%s): finished", id, effect.code.c_str());
  UndoTimedEffect(effect.code);
  theConnector->Respond(id, EffectStatus::Finished, "");
}

void PauseAll(GameState state) {
  for (auto& [id, effect] : TimedEffects()) {
    if (!effect.paused) {
      Pause(id, effect, state);
    }
  }
}

void RunAll(std::int32_t step) {
  for (auto& [id, effect] : TimedEffects()) {
    if (effect.paused) {
      Resume(id, effect);
    }
    ApplyTimedEffect(effect.code);
    effect.remainingMs -= step;
  }
  std::erase_if(TimedEffects(), [](const auto& entry) {
    const auto& [id, effect] = entry;
    if (effect.remainingMs > 0) {
      return false;
    }
    Finish(id, effect);
    return true;
  });
}

}  // namespace

TimedEffectTable& TimedEffects() noexcept {
  return TheState().effects;
}

void TickTimedEffects(GameState state) {
  const std::int32_t step = TakeStep();
  if (theConnector == nullptr) {
    return;
  }
  if (state == GameState::Ready || state == GameState::SafeArea) {
    RunAll(step);
  } else {
    PauseAll(state);
  }
}

void ResetTimedEffects() noexcept {
  TheState().effects.clear();
  TheState().lastTick = platform::SteadyNanoseconds();
}

#include "bridge/effect_requests.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/game_state.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "effects/catalogue.h"
#include "game/game_link.h"
#include "game/player_state.h"
#include "support/log.h"

namespace {

bool IsStopAll(std::string_view code) {
  return code == "stopall" || code == "clearState";
}

void StopAll() {
  for (const auto& [id, effect] : TimedEffects()) {
    UndoTimedEffect(effect.code);
    theConnector->Respond(id, EffectStatus::Success, "");
  }
  TimedEffects().clear();
}

// Returns true if the effect may be applied now.
bool IsTimely(const Command& command) {
  if (!game::is_initialised() || !game::is_ready() || !IsSettled()) {
    return false;
  }
  if (game::is_resting()) {
    Log::Write(LogLevel::Verb, "effect %s: deferred (resting at grace)", command.code.data());
    return false;
  }
  if (IsBlockedInSafeArea(command.code) && game::in_safe_area()) {
    Log::Write(LogLevel::Verb, "effect %s: deferred (safe area)", command.code.data());
    return false;
  }
  return true;
}

// Returns the table entry for a timed effect with a duration, or an empty one for any other request. Called before the
// effect is applied: if the allocation failed afterwards, nothing would ever undo the effect.
TimedEffectTable::node_type MakeEntry(const Command& command) {
  if (command.duration <= 0 || !IsTimedEffect(command.code)) {
    return {};
  }
  TimedEffectTable made;
  made.emplace(command.id, TimedEffect{std::string(command.code), command.duration});
  return made.extract(made.begin());
}

void AnswerApplied(const Command& command, TimedEffectTable::node_type entry) {
  if (entry) {
    TimedEffects().erase(command.id);
    TimedEffects().insert(std::move(entry));
    theConnector->Respond(command.id, EffectStatus::Success, "", command.duration);
  } else {
    theConnector->Respond(command.id, EffectStatus::Success, "");
  }
  theConnector->ForgetCommand(command.id);
  Log::Write(LogLevel::Info, "effect %s: applied (id=%u dur=%d qty=%d)", command.code.data(), command.id,
             command.duration, command.quantity);
}

void AnswerUnknown(const Command& command) {
  theConnector->Respond(command.id, EffectStatus::Failure, "unknown effect");
  theConnector->ForgetCommand(command.id);
  Log::Write(LogLevel::Warn, "effect %s: unknown code", command.code.data());
}

}  // namespace

bool StartEffect(const Command& command) {
  if (IsStopAll(command.code)) {
    StopAll();
    theConnector->Respond(command.id, EffectStatus::Success, "");
    theConnector->ForgetCommand(command.id);
    return true;
  }
  if (!IsTimely(command)) {
    return false;
  }
  TimedEffectTable::node_type entry = MakeEntry(command);
  switch (DispatchEffect(command.code, std::max(command.quantity, 1))) {
    case DispatchResult::Applied:
      AnswerApplied(command, std::move(entry));
      return true;
    case DispatchResult::UnknownCode:
      AnswerUnknown(command);
      return true;
    case DispatchResult::Failed:
      return false;
  }
  return false;
}

bool StopEffect(const Command& command) {
  const auto running = TimedEffects().find(command.id);
  if (running != TimedEffects().end()) {
    UndoTimedEffect(running->second.code);
    TimedEffects().erase(running);
  } else if (!command.code.empty()) {
    UndoTimedEffect(command.code);
  }
  theConnector->Respond(command.id, EffectStatus::Success, "");
  theConnector->ForgetCommand(command.id);
  return true;
}

#include "standin/kestrune/ledger.h"

#include <algorithm>
#include <variant>

#include "effects/catalogue.h"

namespace kestrune {

void Ledger::NoteSent(const Request& request) {
  const std::lock_guard guard(lock);
  requests[request.id] = request;
}

void Ledger::NoteEvent(const Event& event, Clock::time_point now) {
  const std::lock_guard guard(lock);
  if (std::holds_alternative<Connected>(event)) {
    stateIsKnown = false;
  } else if (const auto* update = std::get_if<StateUpdate>(&event)) {
    // If the first state after connecting is Unknown or Loading, assume that the game has restarted and has no running
    // effects. If it was only showing a loading screen, the next answer about each effect adds that effect again.
    if (!stateIsKnown && (update->state == kUnknown || update->state == kLoading)) {
      entries.clear();
    }
    stateIsKnown = true;
  } else if (const auto* answer = std::get_if<Answer>(&event)) {
    TakeAnswer(*answer, now);
  }
}

void Ledger::TakeAnswer(const Answer& answer, Clock::time_point now) {
  const auto request = requests.find(answer.id);
  const std::string code = request == requests.end() ? "?" : request->second.code;
  if (answer.timeRemaining) {
    const std::chrono::milliseconds left(*answer.timeRemaining);
    entries[answer.id] = {{answer.id, code, left, answer.status == kPaused}, now};
  } else if (answer.status == kSuccess && IsTimedEffect(code) && request->second.type == kStart) {
    entries[answer.id] = {{answer.id, code, std::nullopt, false}, now};
  } else if (answer.status == kSuccess || answer.status == kFinished) {
    entries.erase(answer.id);
  }
}

std::string Ledger::CodeOf(std::uint32_t id) const {
  const std::lock_guard guard(lock);
  const auto found = requests.find(id);
  return found == requests.end() ? std::string() : found->second.code;
}

std::string Ledger::CodeOf(const Event& event) const {
  const auto* answer = std::get_if<Answer>(&event);
  return answer == nullptr ? std::string() : CodeOf(answer->id);
}

std::uint32_t Ledger::LatestOf(std::string_view code) const {
  const std::lock_guard guard(lock);
  const auto latest =
      std::find_if(requests.rbegin(), requests.rend(), [&](const auto& sent) { return sent.second.code == code; });
  return latest == requests.rend() ? 0 : latest->first;
}

std::vector<RunningEffect> Ledger::Running(Clock::time_point now) const {
  const std::lock_guard guard(lock);
  std::vector<RunningEffect> running;
  for (const auto& [id, entry] : entries) {
    RunningEffect effect = entry.effect;
    if (effect.left && !effect.paused) {
      *effect.left -= std::chrono::duration_cast<std::chrono::milliseconds>(now - entry.since);
    }
    if (!effect.left || effect.left->count() > 0) {
      running.push_back(std::move(effect));
    }
  }
  return running;
}

}  // namespace kestrune

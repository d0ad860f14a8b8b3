#include "standin/kestrune/one_request.h"

#include <chrono>
#include <variant>

#include "standin/kestrune/session.h"

namespace kestrune {
namespace {

// The bridge answers every start request within 15.5 s: its limit is 15 s, and it checks twice a second.
constexpr std::chrono::milliseconds kAnswerPatience{20000};
constexpr std::chrono::milliseconds kNoLimit = std::chrono::hours(24 * 365);

// Waits for the next answer to request `id`. Returns nullopt if the connection ends or `patience` passes first.
std::optional<Answer> NextAnswer(Journal& journal, std::uint32_t id, std::chrono::milliseconds patience) {
  const auto event = journal.Await(
      [id](const Event& candidate) {
        const auto* answer = std::get_if<Answer>(&candidate);
        return std::holds_alternative<Disconnected>(candidate) || (answer != nullptr && answer->id == id);
      },
      patience);
  if (!event || !std::holds_alternative<Answer>(*event)) {
    return std::nullopt;
  }
  return std::get<Answer>(*event);
}

bool HasLoadedOrIsGone(const Event& event) {
  const auto* update = std::get_if<StateUpdate>(&event);
  return std::holds_alternative<Disconnected>(event) ||
         (update != nullptr && update->state != kUnknown && update->state != kLoading);
}

// Waits until the game has loaded, since the bridge refuses effects until then. Stops early if the connection ends or a
// time limit passes. The first state arrives soon, because `Peer` requests it when the bridge connects.
void AwaitLoadedGame(Journal& journal, Printer& printer) {
  constexpr std::chrono::milliseconds kLimit{15000};
  const auto isState = [](const Event& event) { return std::holds_alternative<StateUpdate>(event); };
  const auto first =
      journal.Await([&](const Event& event) { return isState(event) || HasLoadedOrIsGone(event); }, kLimit);
  if (first && !HasLoadedOrIsGone(*first)) {
    printer.ShowText("the game is still loading; waiting for it, 15 s at most (--now does not wait)");
    journal.Await(&HasLoadedOrIsGone, kLimit);
  }
}

}  // namespace

int SendOneRequest(const Options& options, Peer& peer, Journal& journal, Printer& printer) {
  const Request request = ReadyToSend(options.request, printer);
  const auto isConnected = [](const Event& event) { return std::holds_alternative<Connected>(event); };
  if (!journal.Await(isConnected, std::chrono::milliseconds(options.connectLimit))) {
    printer.ShowProblem("no bridge has connected; is the game running with it?");
    return kExitMisused;
  }
  if (!options.now) {
    AwaitLoadedGame(journal, printer);
  }
  printer.ShowSent(request);
  std::optional<Answer> answer;
  if (peer.Send(RequestText(request))) {
    answer = NextAnswer(journal, request.id, kAnswerPatience);
  }
  if (answer && answer->status != kSuccess) {
    return kExitRefused;
  }
  const bool timed = answer && answer->timeRemaining;
  while (answer && timed && !options.once && answer->status != kFinished) {
    answer = NextAnswer(journal, request.id, kNoLimit);
  }
  if (answer) {
    return kExitDone;
  }
  printer.ShowProblem("the bridge has not answered");
  return kExitRefused;
}

}  // namespace kestrune

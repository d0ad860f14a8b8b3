// A second implementation of a request's life cycle. Predicts the bridge's messages and effect calls. The result of a
// call and the player's state after it are random, so SimulatedHost records them as input for the rules.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/timed_effects.h"
#include "connector/command.h"
#include "effects/catalogue.h"
#include "tests/simulation/simulated_host.h"

using Texts = std::vector<std::string>;  // messages sent to the app, in order

class BridgeRules {
 public:
  explicit BridgeRules(std::int64_t now) : lastTick(now) {}

  void Receive(const Command& request) { waiting[request.id] = request; }
  void ReceiveStateRequest(std::uint32_t id) { stateRequest = id; }

  // Receives `request` right after this number of sends of the next pass, if the pass makes as many.
  void ReceiveInPass(const Command& request, std::size_t sends) { arrival = {request, sends}; }

  // Returns the answers that the timer task must send at `nowMs`, and removes their requests.
  Texts Expire(std::int64_t nowMs) {
    Texts answers;
    std::erase_if(waiting, [&](const auto& entry) {
      const bool expired = entry.second.type != kStopRequest && nowMs - entry.second.receivedAtMs > 15'000;
      if (expired) {
        answers.push_back(Answer(entry.first, 1));
      }
      return expired;
    });
    return answers;
  }

  // Returns the messages that a pass at `now` (nanoseconds) must send. `before` is the player's state before the pass.
  // Throws std::runtime_error if `effectCalls` are not the calls that the pass must make, or if one came too early or
  // too late between the messages.
  Texts Pass(std::int64_t now, bool isConnected, bool linked, const PlayerState& before,
             std::vector<EffectCall> effectCalls) {
    connected = isConnected;
    player = before;
    calls = std::move(effectCalls);
    nextCall = 0;
    try {
      const std::int32_t state = State(now, linked);
      ReportState(state);
      Tick(now, state);
      CarryOutRequests(now);
    } catch (const EffectError&) {  // ends the pass
    }
    arrival = {};
    if (nextCall != calls.size()) {
      throw std::runtime_error("an effect too many: " + calls[nextCall].text);
    }
    return std::exchange(sent, {});
  }

  const TimedEffectTable& Running() const { return running; }
  bool IsRequestWaiting() const { return !waiting.empty(); }

 private:
  static constexpr std::int32_t kUnknown = 0;
  static constexpr std::int32_t kReady = 1;
  static constexpr std::int32_t kLoading = -6;
  static constexpr std::int32_t kSafeArea = -9;
  static constexpr std::int32_t kDead = -12;
  static constexpr std::int32_t kResting = -13;

  static constexpr const char* kNotApplied = R"(,"message":"effect could not be applied")";

  struct EffectError {};

  static std::string Answer(std::uint32_t id, int status, const std::string& rest = {}) {
    return fmt::format(R"({{"id":{}, "status":{}{}}})", id, status, rest);
  }

  static std::string Left(std::int32_t milliseconds) { return fmt::format(R"(, "timeRemaining":{})", milliseconds); }

  void Send(std::string text) {
    if (!connected) {
      return;
    }
    sent.push_back(std::move(text));
    if (sent.size() == arrival.sends) {
      Receive(arrival.request);
    }
  }

  void ReportState(std::int32_t state) {
    if (connected && (stateRequest || reported != state)) {
      Send(fmt::format(R"({{"id":{},"type":253,"state":{}}})", stateRequest.value_or(0), state));
      reported = state;
      stateRequest.reset();
    }
  }

  void CarryOutRequests(std::int64_t now) {
    while (connected && !waiting.empty()) {
      const Command request = std::move(waiting.begin()->second);
      waiting.erase(waiting.begin());
      try {
        request.type == kStopRequest ? Stop(request) : Start(request, now);
      } catch (const EffectError&) {
        Send(Answer(request.id, 3, kNotApplied));
      }
      waiting.erase(request.id);  // drops a request with the same id that arrived in the meantime
    }
  }

  // Checks that the next recorded call is `what`, made after the messages so far. Returns the call's result.
  DispatchResult Call(const std::string& what) {
    const std::string expected = fmt::format("{}, after {} messages", what, sent.size());
    if (nextCall == calls.size() || calls[nextCall].text != expected) {
      throw std::runtime_error((nextCall == calls.size() ? "no effect" : calls[nextCall].text) +
                               "\n  expected: " + expected);
    }
    const EffectCall& call = calls[nextCall++];
    player = call.after;
    if (call.throws) {
      throw EffectError();
    }
    return call.result;
  }

  std::int32_t State(std::int64_t now, bool linked) {
    if (!linked) {
      return kUnknown;
    }
    if (!player.isReady) {
      readySince.reset();
      return !player.hpReads ? kLoading : player.isAlive ? kUnknown : kDead;
    }
    return !Settles(now) ? kLoading : player.isResting ? kResting : player.isSafe ? kSafeArea : kReady;
  }

  // Returns true from 2 s after the first call since the player became ready. Called only for a ready player.
  bool Settles(std::int64_t now) {
    if (!readySince) {
      readySince = now;
    }
    return now - *readySince >= 2'000'000'000;
  }

  void Tick(std::int64_t now, std::int32_t state) {
    const std::int64_t elapsed = (now - lastTick) / 1'000'000;
    const auto step = static_cast<std::int32_t>(elapsed > 500 ? 100 : elapsed);
    lastTick = now;
    const bool runs = state == kReady || state == kSafeArea;
    for (auto& [id, effect] : running) {
      if (effect.paused == runs) {
        effect.paused = !runs;
        Send(Answer(id, runs ? 7 : 6, Left(effect.remainingMs)));
      }
      if (runs) {
        Call("hold " + effect.code);
        effect.remainingMs -= step;
      }
    }
    for (auto entry = running.begin(); runs && entry != running.end();) {
      const auto& [id, effect] = *entry;
      if (effect.remainingMs > 0) {
        ++entry;
        continue;
      }
      Call("end " + effect.code);
      Send(Answer(id, 8));
      entry = running.erase(entry);
    }
  }

  void Start(const Command& request, std::int64_t now) {
    const std::string& code = request.code;
    if (code == "stopall" || code == "clearState") {
      for (const auto& [id, effect] : running) {
        Call("end " + effect.code);
        Send(Answer(id, 0));
      }
      running.clear();
      Send(Answer(request.id, 0));
      return;
    }
    const bool timely =
        player.isReady && Settles(now) && !player.isResting && !(IsBlockedInSafeArea(code) && player.isSafe);
    const DispatchResult result =
        timely ? Call(fmt::format("start {} {}", std::max(request.quantity, 1), code)) : DispatchResult::Failed;
    if (result == DispatchResult::Failed) {
      Send(Answer(request.id, 3, kNotApplied));
    } else if (result == DispatchResult::UnknownCode) {
      Send(Answer(request.id, 1, R"(,"message":"unknown effect")"));
    } else if (request.duration > 0 && IsTimedEffect(code)) {
      running[request.id] = {code, request.duration};
      Send(Answer(request.id, 0, Left(request.duration)));
    } else {
      Send(Answer(request.id, 0));
    }
  }

  void Stop(const Command& request) {
    const auto entry = running.find(request.id);
    const std::string& code = entry != running.end() ? entry->second.code : request.code;
    Call("end " + (code.empty() ? "stopall" : code));
    running.erase(request.id);
    Send(Answer(request.id, 0));
  }

  bool connected = false;
  PlayerState player{};
  std::vector<EffectCall> calls;  // recorded in this pass
  std::size_t nextCall = 0;
  std::map<std::uint32_t, Command> waiting;
  std::optional<std::uint32_t> stateRequest;
  struct {
    Command request;
    std::size_t sends = 0;  // of the pass, before the request arrives; 0 if none arrives
  } arrival;
  TimedEffectTable running;
  std::int64_t lastTick;
  std::optional<std::int64_t> readySince;
  std::optional<std::int32_t> reported;
  Texts sent;  // in this pass
};

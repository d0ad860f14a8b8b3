// A second implementation of a request's life cycle. Predicts the bridge's messages and effect calls. The result of a
// call and the player's state after it are random, so SimulatedHost records them as input for the rules.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/timed_effects.h"
#include "effects/catalogue.h"
#include "tests/simulation/simulated_host.h"

struct Request {
  std::uint32_t id = 0;
  bool stops = false;
  std::string code;
  std::int32_t duration = 0;
  std::int32_t quantity = 1;
  std::int64_t receivedMs = 0;
};

using Texts = std::vector<std::string>;  // messages sent to the app, in order

// A request that arrives during a pass.
struct Arrival {
  std::size_t afterSends = 0;  // number of sends in the pass before the request arrives
  Request request;
};

class BridgeRules {
 public:
  explicit BridgeRules(std::int64_t now) : lastTick(now) {}

  void Receive(Request request) { waiting[request.id] = std::move(request); }
  void ReceiveStateRequest(std::uint32_t id) { stateRequest = id; }

  // Returns the answers that the timer task must send at `nowMs`, and removes their requests.
  Texts Expire(std::int64_t nowMs) {
    Texts answers;
    std::erase_if(waiting, [&](const auto& entry) {
      const bool expired = !entry.second.stops && nowMs - entry.second.receivedMs > 15'000;
      if (expired) {
        answers.push_back(Answer(entry.first, 1));
      }
      return expired;
    });
    return answers;
  }

  // Makes a request arrive during the next pass, if the pass sends enough messages.
  void Expect(Arrival next) { arrival = std::move(next); }

  // Returns the messages that a pass at `now` (nanoseconds) must send. `before` is the player's state before the pass.
  // Throws std::runtime_error if `effectCalls` are not the calls that the pass must make.
  Texts Pass(std::int64_t now, bool connected, bool linked, const PlayerState& before,
             std::vector<EffectCall> effectCalls) {
    player = before;
    calls = std::move(effectCalls);
    nextCall = 0;
    try {
      const std::int32_t state = State(now, linked);
      ReportState(connected, state);
      Tick(now, state);
      CarryOutRequests(connected, now);
    } catch (const EffectError&) {  // ends the pass
    }
    arrival.reset();
    if (nextCall != calls.size()) {
      throw std::runtime_error("an effect too many: " + calls[nextCall].text);
    }
    return std::exchange(sent, {});
  }

  const TimedEffectTable& Running() const { return running; }

 private:
  static constexpr std::int32_t kUnknown = 0;
  static constexpr std::int32_t kReady = 1;
  static constexpr std::int32_t kLoading = -6;
  static constexpr std::int32_t kSafeArea = -9;
  static constexpr std::int32_t kDead = -12;
  static constexpr std::int32_t kResting = -13;

  static std::string Answer(std::uint32_t id, int status, const std::string& rest = {}) {
    return "{\"id\":" + std::to_string(id) + ", \"status\":" + std::to_string(status) + rest + "}";
  }

  static std::string Left(std::int32_t milliseconds) { return ", \"timeRemaining\":" + std::to_string(milliseconds); }

  struct EffectError {};

  static std::string Because(const std::string& reason) { return ",\"message\":\"" + reason + "\""; }

  void Send(std::string text) {
    sent.push_back(std::move(text));
    if (arrival && sent.size() == arrival->afterSends) {
      Receive(arrival->request);
    }
  }

  void ReportState(bool connected, std::int32_t state) {
    if (connected && (stateRequest || reported != state)) {
      const std::string id = std::to_string(stateRequest.value_or(0));
      Send("{\"id\":" + id + ",\"type\":253,\"state\":" + std::to_string(state) + "}");
      reported = state;
      stateRequest.reset();
    }
  }

  void CarryOutRequests(bool connected, std::int64_t now) {
    while (connected && !waiting.empty()) {
      const Request request = std::move(waiting.begin()->second);
      waiting.erase(waiting.begin());
      try {
        request.stops ? Stop(request) : Start(request, now);
      } catch (const EffectError&) {
        Send(Answer(request.id, 3, Because("effect could not be applied")));
      }
      waiting.erase(request.id);  // drops a request with the same id that arrived in the meantime
    }
  }

  // Checks that the next recorded call is `text`. Returns the call's result.
  DispatchResult Call(const std::string& text) {
    if (nextCall == calls.size() || calls[nextCall].text != text) {
      throw std::runtime_error((nextCall == calls.size() ? "no effect" : calls[nextCall].text) +
                               "\n  expected: " + text);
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

  void Start(const Request& request, std::int64_t now) {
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
        timely ? Call("start " + std::to_string(request.quantity) + " " + code) : DispatchResult::Failed;
    if (result == DispatchResult::Failed) {
      Send(Answer(request.id, 3, Because("effect could not be applied")));
    } else if (result == DispatchResult::UnknownCode) {
      Send(Answer(request.id, 1, Because("unknown effect")));
    } else if (request.duration > 0 && IsTimedEffect(code)) {
      running[request.id] = {code, request.duration};
      Send(Answer(request.id, 0, Left(request.duration)));
    } else {
      Send(Answer(request.id, 0));
    }
  }

  void Stop(const Request& request) {
    const auto entry = running.find(request.id);
    Call("end " + (entry == running.end() ? request.code : entry->second.code));
    running.erase(request.id);
    Send(Answer(request.id, 0));
  }

  PlayerState player{};
  std::vector<EffectCall> calls;  // recorded in this pass
  std::size_t nextCall = 0;
  std::map<std::uint32_t, Request> waiting;
  std::optional<std::uint32_t> stateRequest;
  std::optional<Arrival> arrival;
  TimedEffectTable running;
  std::int64_t lastTick;
  std::optional<std::int64_t> readySince;
  std::optional<std::int32_t> reported;
  Texts sent;  // in this pass
};

// What the bridge answers, and when, told anew and as plainly as can be.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/timed_effects.h"
#include "tests/simulation/effect_rules.h"

struct Request {
  std::uint32_t id = 0;
  bool stops = false;
  std::string code;
  std::int32_t duration = 0;
  std::int32_t quantity = 1;
  std::int64_t receivedMs = 0;
};

using Texts = std::vector<std::string>;  // what the app is sent, in order

// A request that comes in while the bridge is sending.
struct Arrival {
  std::size_t afterSends = 0;  // of the pass
  Request request;
};

class BridgeRules {
 public:
  BridgeRules(HostImage& image, EffectRules& effectRules, std::int64_t now)
      : host(image), effects(effectRules), lastTick(now) {}

  void Receive(Request request) { waiting[request.id] = std::move(request); }
  void ReceiveStateRequest(std::uint32_t id) { stateRequest = id; }

  // What the timer task answers when it looks at `nowMs`.
  Texts Expire(std::int64_t nowMs);

  // Makes a request come in during the next pass, if so much is sent then.
  void Expect(Arrival next) { arrival = std::move(next); }

  // What a pass at `now` nanoseconds sends over a link that is up.
  Texts Pass(std::int64_t now, bool connected);

  const TimedEffectTable& Running() const { return running; }

 private:
  std::int32_t State(std::int64_t now);
  bool IsSafe() const { return inSafeArea && host.Reads("draw_flag"_value); }  // a byte of the player, as the marker
  bool IsResting() const;
  bool Settles(std::int64_t now);
  void Send(std::string text);
  void Tick(std::int64_t now, std::int32_t state);
  void Start(const Request& request, std::int64_t now);
  void Stop(const Request& request);

  HostImage& host;
  EffectRules& effects;
  std::map<std::uint32_t, Request> waiting;
  std::optional<std::uint32_t> stateRequest;
  std::optional<Arrival> arrival;
  TimedEffectTable running;
  std::int64_t lastTick;
  std::optional<std::int64_t> readySince;
  std::optional<std::int32_t> reported;
  Texts sent;  // in this pass

 public:
  bool inSafeArea = false;  // the host's marker is set
};

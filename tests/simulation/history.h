// A history: the bridge's own core between a host, an app and a clock that are drawn from a seed, and after every pass
// the rules. Everything runs on one thread, so a seed is all that a history depends on; what threads do to each other
// is not looked at here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/simulation/app_link.h"
#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/effect_rules.h"
#include "tests/simulation/host_image.h"
#include "tests/simulation/random.h"
#include "tests/simulation/request_maker.h"

struct Played {
  std::string failure;  // empty when the bridge kept to the rules; else what, where, and what happened before
  std::uint64_t passes = 0;
  std::uint64_t requests = 0;
  double seconds = 0;  // on the bridge's clock
};

// Throws, as wherever the bridge breaks a rule, unless `difference` is empty.
void Expect(const std::string& difference);

class History {
 public:
  // A thorough one looks at all of the host after each pass, not only now and then in the end, and writes its events
  // down.
  History(HostImage& image, AppLink& toApp, std::uint64_t seed, bool isThorough);

  // Once.
  Played Play();

 private:
  template <class Text>
  void Note(const Text& text) {
    constexpr std::size_t kEventsShown = 40;
    if (thorough) {
      events.push_back(text());
      if (events.size() > kEventsShown) {
        events.pop_front();
      }
    }
  }
  std::int64_t NowMs() const;
  void PlayToItsEnd();
  void StartAfresh();
  void Step();
  void PassTime();
  void Stall();
  void MoveClock(std::int64_t by);
  void ActAsHost();
  void AddCharacters();
  void ChangeValue();
  void ActOnLink();
  void LoseLink(bool breaks);
  void ExpectAttempt(bool due);
  void Deliver();
  void Take(const Message& message, std::vector<std::string>& echoes, bool& upset);
  void RunOnePass();
  void ArriveDuringPass();
  void Check(const Texts& expected);
  void ExpectSent(const char* when, const Texts& expected);

  HostImage& host;
  AppLink& link;
  Random random;
  RequestMaker requests;
  const bool thorough;
  std::int64_t now;  // in nanoseconds, as all times here
  const std::int64_t start;
  std::int64_t nextTimer;
  EffectRules effects;
  BridgeRules rules;
  int passesToLink = 0;
  bool isOver = false;  // what comes next can't be told
  platform::ConnectOutcome answer = platform::ConnectOutcome::Connected;
  std::optional<std::int64_t> refusedAt;
  std::string tail;  // of a message whose beginning has been received
  Message tailOf;
  std::size_t sendsToArrival = 0;
  std::vector<std::uint32_t> lastIds;  // of the requests that were delivered last
  Played played;
  std::deque<std::string> events;  // the last ones, of a thorough history
};

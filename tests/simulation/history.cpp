#include "tests/simulation/history.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/one_thread.h"
#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/random.h"
#include "tests/simulation/request_maker.h"

namespace {

using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;

using Broken = std::runtime_error;  // the bridge breaks a rule

std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    text += byte == '\0' ? std::string("\\0") : byte >= ' ' && byte <= '~' ? std::string(1, byte) : std::string("?");
  }
  return text;
}

std::string Joined(const Texts& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    joined += (joined.empty() ? "" : " ") + Shown(text);
  }
  return joined.empty() ? "nothing" : joined;
}

std::string Shown(const TimedEffectTable& running) {
  std::string text;
  for (const auto& [id, effect] : running) {
    text += std::to_string(id) + " (" + effect.code + ", " + std::to_string(effect.remainingMs) +
            (effect.paused ? " ms left, paused) " : " ms left) ");
  }
  return text;
}

class History {
 public:
  History(SimulatedHost& simulated, AppLink& toApp, std::uint64_t seed, bool isThorough)
      : host(simulated),
        link(toApp),
        random(seed),
        thorough(isThorough),
        now(platform::SteadyNanoseconds()),
        start(now),
        nextTimer(now + kTimerPeriod),
        rules(now) {}

  Played Play() {
    try {
      PlayToItsEnd();
    } catch (const std::exception& error) {
      played.failure = "pass " + std::to_string(played.passes) + ": " + error.what();
      for (const std::string& event : events) {
        played.failure += "\n  | " + event;
      }
    }
    played.seconds = static_cast<double>(now - start) / 1e9;
    return played;
  }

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

  std::int64_t NowMs() const { return (now - start) / kMillisecond; }

  void PlayToItsEnd() {
    Begin();
    for (std::uint32_t left = 50 + random.Below(151); left > 0; --left) {
      Step();
    }
    Stall();  // every request is answered by now
  }

  // One history in 32 begins before the host has unpacked what the bridge searches for.
  void Begin() {
    if (random.Below(32) == 0) {
      host.SetLinked(false);
      passesToLink = static_cast<int>(random.Below(5));
      game::forget_link();
    }
    Note([&] { return std::string(host.IsLinked() ? "the bridge is linked" : "the bridge is not linked"); });
    if (random.Chance(50)) {
      MoveClock(0);
      RunOnePass();
      MoveClock(2000 * kMillisecond);  // the player settles
    }
  }

  void Step() {
    PassTime();
    if (random.Chance(20)) {
      const std::string_view event = host.Act();
      Note([&] { return std::string(event); });
    }
    if (random.Chance(4)) {
      ActOnLink();
    }
    if (link.app && random.Chance(50)) {
      Deliver();
      if (random.Below(200) == 0) {
        Stall();
      }
    }
    RunOnePass();
  }

  void PassTime() {
    constexpr std::int64_t kOdd[] = {0, 1, 499, 500, 501, 1000, 3000};
    const std::int64_t whole = random.Chance(10) ? random.Pick(kOdd) : 100 + random.Below(20);
    MoveClock(whole * kMillisecond + (random.Chance(30) ? random.Below(1'000'000) : 0));
  }

  // The worker makes no pass for so long that waiting requests time out.
  void Stall() {
    for (int i = 0; i < 32; ++i) {
      MoveClock(kTimerPeriod);
    }
  }

  void MoveClock(std::int64_t by) {
    now += by;
    fake_clock::Set(now);
    Note([&] { return "time " + std::to_string(NowMs()) + " ms"; });
    if (now < nextTimer) {
      return;
    }
    nextTimer = now + kTimerPeriod;
    link.timer->Step();
    ExpectSent("by the timer", rules.Expire(NowMs()));
  }

  void ActOnLink() {
    if (link.app) {
      LoseLink(random.Chance(50));
      constexpr ConnectOutcome kAnswers[] = {ConnectOutcome::Connected, ConnectOutcome::Refused,
                                             ConnectOutcome::Refused, ConnectOutcome::NotResolved,
                                             ConnectOutcome::NoSocket};
      answer = random.Pick(kAnswers);
    } else {
      answer = ConnectOutcome::Connected;
    }
  }

  void LoseLink(bool breaks) {
    Note([&] { return std::string(breaks ? "the link breaks" : "the app closes the link"); });
    breaks ? link.app->Break() : link.app->Close();
    if (!link.receiver->Step() || link.receiver->Step()) {
      throw Broken("the receive task continues without a link");
    }
    link.app.reset();
  }

  void ExpectAttempt(bool due) {
    std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
    if (started.size() != (due ? 1U : 0U)) {
      for (const auto& attempt : started) {  // the next history must not wait for it
        link.EndAttempt(*attempt, answer);
      }
      throw Broken(due ? "no attempt to connect was made" : "an attempt to connect was made that was not due");
    }
    if (!due) {
      return;
    }
    Note([&] { return "an attempt to connect, answered " + std::to_string(static_cast<int>(answer)); });
    refusedAt = answer == ConnectOutcome::Refused ? std::optional(now) : std::nullopt;
    link.EndAttempt(*started.front(), answer);
    // Attempts that fail at once are made in every pass: a few are enough.
    if (random.Chance(30)) {
      answer = ConnectOutcome::Connected;
    }
  }

  void Deliver() {
    std::vector<std::uint32_t> running;
    for (const auto& entry : rules.Running()) {
      running.push_back(entry.first);
    }
    std::string chunk = std::exchange(tail, {});
    std::vector<Message> whole;  // they end in this chunk
    if (!chunk.empty()) {
      whole.push_back(tailOf);
    }
    for (std::uint32_t left = random.Below(4); left > 0 && tail.empty(); --left) {
      Message message = MakeMessage(random, running);
      const bool isCut = random.Chance(6) && message.bytes.size() > 2;
      const std::size_t cut = isCut ? 1 + random.Below(message.bytes.size() - 1) : message.bytes.size();
      chunk.append(message.bytes, 0, cut);
      tail = message.bytes.substr(cut);
      tailOf = message;
      // An object is complete without the 0 byte behind it.
      if (tail.empty() || (tail.size() == 1 && message.kind != Message::Kind::Nothing)) {
        whole.push_back(std::move(message));
        tailOf.kind = Message::Kind::Nothing;
      }
    }
    if (chunk.empty()) {
      return;
    }
    Note([&] { return "the app sends " + Shown(chunk); });
    if (random.Chance(5)) {
      link.receiver->Step();  // nothing has come yet
    }
    link.app->Push(chunk);
    link.receiver->Step();
    lastIds.clear();
    Texts echoes;
    for (std::size_t i = 0; i < whole.size() && whole[i].kind != Message::Kind::NotUtf8; ++i) {
      Take(whole[i], echoes);
    }
    ExpectSent("at once", echoes);
  }

  void Take(const Message& message, Texts& echoes) {
    if (message.kind == Message::Kind::StartOrStop) {
      Request request = message.request;
      request.receivedMs = NowMs();
      lastIds.push_back(request.id);
      rules.Receive(request);
      ++played.requests;
    } else if (message.kind == Message::Kind::State) {
      rules.ReceiveStateRequest(message.request.id);
    } else if (message.kind == Message::Kind::Echo) {
      echoes.push_back("{\"id\":" + std::to_string(message.request.id) + ",\"type\":241,\"status\":0}");
    }
  }

  void RunOnePass() {
    const bool attempts = !link.app && !(refusedAt && now - *refusedAt < kRetryDelay);
    if (!host.IsLinked() && passesToLink-- == 0) {
      host.SetLinked(true);
    }
    ++played.passes;
    if (link.app && random.Chance(10)) {
      ArriveDuringPass();
    }
    const PlayerState before = host.State();
    RunPass();
    if (link.app) {
      link.app->AfterSends({});
    }
    Note([&] { return "pass " + std::to_string(played.passes); });
    ExpectSent("in the pass", rules.Pass(now, link.app != nullptr, host.IsLinked(), before, host.TakeCalls()));
    const std::string running = Shown(TimedEffects());
    if (const std::string expected = Shown(rules.Running()); running != expected) {
      throw Broken("these run: " + running + "\n  expected: " + expected);
    }
    ExpectAttempt(attempts);
  }

  // The receive task may queue what the app sends right after an answer before the worker continues.
  void ArriveDuringPass() {
    const Message message = MakeMessage(random, lastIds);
    if (!tail.empty() || message.kind != Message::Kind::StartOrStop) {
      return;
    }
    Arrival arrival{1 + random.Below(4), message.request};
    arrival.request.receivedMs = NowMs();
    Note(
        [&] { return "after " + std::to_string(arrival.afterSends) + " sends the app sends " + Shown(message.bytes); });
    sendsToArrival = arrival.afterSends;
    link.app->AfterSends([this, bytes = message.bytes] {
      if (--sendsToArrival == 0) {
        link.app->Push(bytes);
        link.receiver->Step();
      }
    });
    rules.Expect(std::move(arrival));
  }

  void ExpectSent(const char* when, const Texts& expected) {
    Texts texts = link.app ? link.app->TakeSends() : Texts();
    for (std::string& text : texts) {
      if (text.empty() || text.back() != '\0') {
        throw Broken("a message without its 0 byte was sent: " + Shown(text));
      }
      text.pop_back();
    }
    Note([&] { return "  sent " + std::string(when) + ": " + Joined(texts); });
    if (link.app && texts != expected) {
      throw Broken("sent " + std::string(when) + ": " + Joined(texts) + "\n  expected: " + Joined(expected));
    }
  }

  SimulatedHost& host;
  AppLink& link;
  Random random;
  const bool thorough;
  std::int64_t now;  // in nanoseconds, as all times here
  const std::int64_t start;
  std::int64_t nextTimer;
  BridgeRules rules;
  int passesToLink = 0;
  platform::ConnectOutcome answer = platform::ConnectOutcome::Connected;
  std::optional<std::int64_t> refusedAt;
  std::string tail;  // of a message whose beginning has been received
  Message tailOf;
  std::size_t sendsToArrival = 0;
  std::vector<std::uint32_t> lastIds;  // of the requests that were delivered last
  Played played;
  std::deque<std::string> events;  // the last ones, of a thorough history
};

}  // namespace

Played PlayHistory(SimulatedHost& host, AppLink& link, std::uint64_t seed, bool isThorough) {
  return History(host, link, seed, isThorough).Play();
}

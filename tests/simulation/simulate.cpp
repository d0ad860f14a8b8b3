// Plays random histories of about 50 to 200 passes and compares the bridge with bridge_rules.h after every pass:
//
//   simulate [--seed N] [--histories N] [--seconds N] [--history N]
//
// Ends after --histories histories, --seconds seconds or three failures. --history plays only the history with this
// number. Prints one line of JSON. Everything runs on one thread, so a history depends only on the seed and its number.
#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "standin/numbers.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/one_thread.h"
#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/fresh_bridge.h"
#include "tests/simulation/random.h"
#include "tests/simulation/request_maker.h"
#include "tests/simulation/simulated_host.h"

namespace {

using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;

using Broken = std::runtime_error;  // thrown when the bridge breaks a rule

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

struct Played {
  std::string failure;  // empty if the bridge broke no rule
  std::uint64_t passes = 0;
  std::uint64_t requests = 0;
  double seconds = 0;  // on the bridge's clock
};

class History {
 public:
  History(SimulatedHost& simulated, AppLink& toApp, std::uint64_t seed)
      : host(simulated),
        link(toApp),
        random(seed),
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
  void Note(std::string event) {
    constexpr std::size_t kEventsShown = 40;
    events.push_back(std::move(event));
    if (events.size() > kEventsShown) {
      events.pop_front();
    }
  }

  std::int64_t NowMs() const { return (now - start) / kMillisecond; }

  void PlayToItsEnd() {
    Begin();
    for (std::uint32_t left = 50 + random.Below(151); left > 0; --left) {
      Step();
    }
    Stall();  // waiting start requests time out
  }

  // One history in 32 begins before the host has unpacked the code that the bridge searches for.
  void Begin() {
    if (random.Below(32) == 0) {
      host.SetLinked(false);
      passesToLink = static_cast<int>(random.Below(5));
      game::forget_link();
    }
    Note(std::string(host.IsLinked() ? "the bridge is linked" : "the bridge is not linked"));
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
      Note(std::string(event));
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

  // Moves the clock by 16 s without running a pass, so that waiting start requests time out.
  void Stall() {
    for (int i = 0; i < 32; ++i) {
      MoveClock(kTimerPeriod);
    }
  }

  void MoveClock(std::int64_t by) {
    now += by;
    fake_clock::Set(now);
    Note("time " + std::to_string(NowMs()) + " ms");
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
    Note(std::string(breaks ? "the link breaks" : "the app closes the link"));
    breaks ? link.app->Break() : link.app->Close();
    if (!link.receiver->Step() || link.receiver->Step()) {
      throw Broken("the receive task continues without a link");
    }
    link.app.reset();
  }

  void ExpectAttempt(bool due) {
    std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
    if (started.size() != (due ? 1U : 0U)) {
      for (const auto& attempt : started) {  // an unfinished attempt would prevent all later ones
        link.EndAttempt(*attempt, answer);
      }
      throw Broken(due ? "no attempt to connect was made" : "an attempt to connect was made that was not due");
    }
    if (!due) {
      return;
    }
    Note("an attempt to connect, answered " + std::to_string(static_cast<int>(answer)));
    refusedAt = answer == ConnectOutcome::Refused ? std::optional(now) : std::nullopt;
    link.EndAttempt(*started.front(), answer);
    // Lets the bridge connect again after a few failed attempts. Except after a refusal, it tries again in every pass.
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
    std::vector<Message> whole;  // messages that end in this chunk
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
      // An object is a complete message even before its 0 byte arrives.
      if (tail.empty() || (tail.size() == 1 && message.kind != Message::Kind::Nothing)) {
        whole.push_back(std::move(message));
        tailOf.kind = Message::Kind::Nothing;
      }
    }
    if (chunk.empty()) {
      return;
    }
    Note("the app sends " + Shown(chunk));
    if (random.Chance(5)) {
      link.receiver->Step();  // a step without new bytes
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
    Note("pass " + std::to_string(played.passes));
    ExpectSent("in the pass", rules.Pass(now, link.app != nullptr, host.IsLinked(), before, host.TakeCalls()));
    const std::string running = Shown(TimedEffects());
    if (const std::string expected = Shown(rules.Running()); running != expected) {
      throw Broken("these run: " + running + "\n  expected: " + expected);
    }
    ExpectAttempt(attempts);
  }

  // Makes a request arrive right after one of the next pass's sends. In the game, the receive task runs on its own
  // thread and may queue a request in the middle of a pass.
  void ArriveDuringPass() {
    const Message message = MakeMessage(random, lastIds);
    if (!tail.empty() || message.kind != Message::Kind::StartOrStop) {
      return;
    }
    Arrival arrival{1 + random.Below(4), message.request};
    arrival.request.receivedMs = NowMs();
    Note("after " + std::to_string(arrival.afterSends) + " sends the app sends " + Shown(message.bytes));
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
    Note("  sent " + std::string(when) + ": " + Joined(texts));
    if (link.app && texts != expected) {
      throw Broken("sent " + std::string(when) + ": " + Joined(texts) + "\n  expected: " + Joined(expected));
    }
  }

  SimulatedHost& host;
  AppLink& link;
  Random random;
  std::int64_t now;  // all times are in nanoseconds
  const std::int64_t start;
  std::int64_t nextTimer;
  BridgeRules rules;
  int passesToLink = 0;
  platform::ConnectOutcome answer = platform::ConnectOutcome::Connected;
  std::optional<std::int64_t> refusedAt;
  std::string tail;  // the unsent rest of a partly sent message
  Message tailOf;    // that message
  std::size_t sendsToArrival = 0;
  std::vector<std::uint32_t> lastIds;  // ids of the requests in the latest chunk
  Played played;
  std::deque<std::string> events;  // the latest events, for the failure report
};

constexpr std::size_t kMostFailures = 3;

// Plays one history. First resets the bridge to its state at load, but with the app connected and the host linked.
Played PlayOnce(SimulatedHost& host, AppLink& link, std::uint64_t seed) {
  host.Reset(seed);
  if (!game::is_initialised() && !game::init()) {
    throw std::runtime_error("the bridge does not link to the host");
  }
  link.Reset();
  ForgetPasses();
  return History(host, link, seed).Play();
}

}  // namespace

int main(int count, char** arguments) {
  std::map<std::string_view, std::uint64_t> options = {
      {"--seed", 1}, {"--histories", UINT64_MAX}, {"--seconds", UINT32_MAX}, {"--history", UINT64_MAX}};
  for (int i = 1; i < count; i += 2) {
    const auto option = options.find(arguments[i]);
    const auto number = i + 1 < count ? standin::ReadNumber<std::uint64_t>(arguments[i + 1]) : std::nullopt;
    if (option == options.end() || !number) {
      std::fputs("usage: simulate [--seed N] [--histories N] [--seconds N] [--history N]\n", stderr);
      return 2;
    }
    option->second = *number;
  }
  const std::uint64_t seed = options["--seed"];
  const bool playsOne = options["--history"] != UINT64_MAX;
  const std::uint64_t first = playsOne ? options["--history"] : 0;
  const std::uint64_t end = playsOne ? first + 1 : options["--histories"];
  const auto began = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };

  AppLink link{NewConnector(), {}, {}, {}};
  theConnector = &link.connector;
  SimulatedHost host;
  Played sum;
  std::string failures;
  std::size_t failed = 0;
  std::uint64_t number = first;
  for (; number < end && failed < kMostFailures && elapsed() < static_cast<double>(options["--seconds"]); ++number) {
    const std::uint64_t own = seed + number * 0xD1342543DE82EF95;
    const Played played = PlayOnce(host, link, own);
    sum.passes += played.passes;
    sum.requests += played.requests;
    sum.seconds += played.seconds;
    if (!played.failure.empty()) {
      const std::string failure = fmt::format("seed {}, history {}, {}", seed, number, played.failure);
      std::fprintf(stderr, "%s\n", failure.c_str());
      failures += fmt::format("{}{:?}", ++failed > 1 ? ", " : "", failure);
    }
  }
  fmt::print(
      "{{\"what\": \"simulation\", \"seed\": {}, \"figures\": {{\"histories\": {}, \"passes\": {}, \"requests\": {}, "
      "\"simulated hours\": {:.1f}, \"times real time\": {:.0f}, \"seconds\": {:.1f}}}, \"failures\": [{}]}}\n",
      seed, number - first, sum.passes, sum.requests, sum.seconds / 3600, sum.seconds / elapsed(), elapsed(), failures);
  return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

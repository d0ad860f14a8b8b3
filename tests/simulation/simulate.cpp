// Plays random histories of about 50 to 200 passes and compares the bridge with bridge_rules.h after every pass.
// Everything runs on one thread, so a history depends only on the seed and its number.
//
//   simulate SEED FIRST COUNT [SECONDS]
//
// Plays COUNT histories, beginning with number FIRST. Stops when one fails or SECONDS have passed. Prints a line of
// JSON.
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "bridge/game_state.h"
#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "connector/command.h"
#include "connector/connector.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "support/no_destructor.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/one_thread.h"
#include "tests/fakes/sockets.h"
#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/random.h"
#include "tests/simulation/simulated_host.h"

namespace {

using one_thread::Task;
using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = platform::kNanosecondsPerMillisecond;
constexpr std::int64_t kStart = 1'000'000 * kMillisecond;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;

using Broken = std::runtime_error;  // thrown when the bridge breaks a rule

Command MakeRequest(Random& random) {
  constexpr std::uint32_t kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1'000'000, INT32_MAX};
  constexpr const char* kCodes[] = {"timed",         "timed_x",     "timed_y",         "timed_z",
                                    "timed_blocked", "instant",     "instant_blocked", "stopall",
                                    "clearState",    "stopall_all", "Stopall",         ""};
  constexpr std::int32_t kDurations[] = {-500, 0, 1, 99, 100, 101, 500, 1000, 3000, 10'000, INT32_MAX};
  constexpr std::int32_t kQuantities[] = {1, 1, 20, 0, -3, INT32_MAX};
  Command request;
  request.id = random.Pick(kIds);
  request.type = random.Chance(12) ? kStopRequest : static_cast<std::int32_t>(random.Below(2));
  request.code = random.Pick(kCodes);
  request.duration = random.Pick(kDurations);
  request.quantity = random.Pick(kQuantities);
  return request;
}

// Returns the request's message. The bridge must use the last "id", which is not the viewer's.
std::string MessageOf(const Command& request) {
  return fmt::format(R"({{"viewers":[{{"id":99}}],"id":{},"type":{},"code":"{}","duration":{},"quantity":{}}})",
                     request.id, request.type, request.code, request.duration, request.quantity);
}

std::string Shown(const TimedEffectTable& running) {
  std::string text;
  for (const auto& [id, effect] : running) {
    text += fmt::format("{} ({}, {} ms left{}) ", id, effect.code, effect.remainingMs, effect.paused ? ", paused" : "");
  }
  return text;
}

// The app and the connector's tasks. Kept between histories.
struct Link {
  std::shared_ptr<fake_sockets::Peer> app;  // null while the app is not connected
  std::shared_ptr<Task> attempt;            // to connect; null if none is in progress
  std::shared_ptr<Task> failedAttempt;      // null once its thread has ended and the next attempt may start
  std::shared_ptr<Task> receiver;           // null if its task has ended
  std::shared_ptr<Task> timer;

  // Ends the attempt. A connection starts the tasks that are not running.
  void EndAttempt(ConnectOutcome outcome) {
    const bool connects = outcome == ConnectOutcome::Connected;
    fake_sockets::answer = outcome;
    const bool continues = attempt->Step();
    const auto started = std::exchange(one_thread::started, {});
    if (continues || started.size() != (connects ? (receiver ? 0U : 1U) + (timer ? 0U : 1U) : 0U)) {
      throw Broken(fmt::format("the attempt continues, or has started the wrong number of tasks: {}", started.size()));
    }
    if (connects) {
      app = fake_sockets::newest;
      if (app->sendLimitMs != 15'000) {
        throw Broken("a send may block for the wrong time");
      }
      receiver = receiver ? receiver : started.front();
      timer = timer ? timer : started.back();
    }
    failedAttempt = connects ? nullptr : attempt;
    attempt.reset();
  }
};

class History {
 public:
  // Resets the clock, the host and the passes' state to those at load. The app and the host must be connected to the
  // bridge.
  History(SimulatedHost& simulated, Link& toApp, std::uint64_t seed) : host(simulated), link(toApp), random(seed) {
    fake_clock::now = kStart;
    host.Reset(seed);
    ResetSettling();
    ResetTimedEffects();
    ResetMainLoop();
  }

  // Throws std::runtime_error, with the latest events, if the bridge breaks a rule.
  void Play() {
    try {
      Begin();
      for (std::uint32_t left = 50 + random.Below(151); left > 0; --left) {
        Step();
      }
      Finish();
    } catch (const std::exception& error) {
      throw Broken(fmt::format("{}\n  | {}", error.what(), fmt::join(events, "\n  | ")));
    }
  }

 private:
  void Note(std::string event) {
    constexpr std::size_t kEventsShown = 40;
    events.push_back(std::move(event));
    if (events.size() > kEventsShown) {
      events.pop_front();
    }
  }

  std::int64_t NowMs() const { return (now - kStart) / kMillisecond; }

  // One history in 32 begins before the host has unpacked the code that the bridge searches for.
  void Begin() {
    if (random.Below(32) == 0) {
      host.SetLinked(false);
      game::forget_link();
    }
    if (random.Chance(50)) {
      RunOnePass();
      MoveClock(2000 * kMillisecond);  // the player settles
    }
  }

  void Step() {
    PassTime();
    if (random.Chance(20)) {
      Note(std::string(host.Act()));
    }
    if (!host.IsLinked() && random.Chance(30)) {
      host.SetLinked(true);
    }
    if (link.app && random.Chance(4)) {
      LoseLink();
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
    MoveClock(whole * kMillisecond + (random.Chance(30) ? random.Below(kMillisecond) : 0));
  }

  // Leaves no request waiting, and the app and the host connected to the bridge.
  void Finish() {
    Stall();
    host.SetLinked(true);
    do {
      MoveClock(kRetryDelay);
      RunOnePass();
    } while (!link.app || rules.IsRequestWaiting());
  }

  // Waiting start requests may time out.
  void Stall() { MoveClock((14'000 + random.Below(2'001)) * kMillisecond); }

  void MoveClock(std::int64_t by) {
    now += by;
    fake_clock::now = now;
    Note(fmt::format("time {} ms", NowMs()));
    if (now >= nextTimer) {
      nextTimer = now + kTimerPeriod;
      if (!link.timer->Step() || fake_clock::lastSleepMs != kTimerPeriod / kMillisecond) {
        throw Broken("the timer task ends or does not sleep for its period");
      }
      ExpectSent("by the timer", rules.Expire(NowMs()));
    }
  }

  void LoseLink() {
    const bool breaks = random.Chance(50);
    Note(breaks ? "the link breaks" : "the app closes the link");
    (breaks ? link.app->broken : link.app->closed) = true;
    if (!link.receiver->Step() || !link.app->broken) {
      throw Broken("the receive task does not shut down the link");
    }
    if (random.Chance(50)) {  // otherwise it receives from the next connection
      if (std::exchange(link.receiver, nullptr)->Step()) {
        throw Broken("the receive task continues without a link");
      }
    }
    link.app.reset();
  }

  // Delivers one to three messages at once. They arrive in two pieces, of which the first may be empty.
  void Deliver() {
    std::string chunk;
    Texts echoes;
    for (std::uint32_t left = 1 + random.Below(3); left > 0; --left) {
      const std::string message = MakeMessage(echoes);
      Note("the app sends " + message);
      chunk += message + '\0';
    }
    const std::size_t cut = random.Below(chunk.size());
    for (const std::string& piece : {chunk.substr(0, cut), chunk.substr(cut)}) {
      link.app->incoming += piece;
      link.receiver->Step();
    }
    ExpectSent("at once", echoes);
  }

  // Makes a message and applies it to the rules. Appends the reply to `echoes` if it is an echo request.
  std::string MakeMessage(Texts& echoes) {
    const std::uint32_t id = random.Below(9);
    const std::uint32_t kind = random.Below(100);
    if (kind < 6) {
      rules.ReceiveStateRequest(id);
      return fmt::format(R"({{"id":{},"type":253}})", id);
    }
    if (kind < 12) {
      echoes.push_back(fmt::format(R"({{"id":{},"type":241,"status":0}})", id));
      return fmt::format(R"({{"type":240,"id":{}}})", id);
    }
    Command request = MakeRequest(random);
    request.receivedAtMs = NowMs();
    rules.Receive(request);
    return MessageOf(request);
  }

  void RunOnePass() {
    link.failedAttempt = random.Chance(70) ? nullptr : link.failedAttempt;
    const bool attempts =
        !link.app && !link.attempt && !link.failedAttempt && !(refusedAt && now - *refusedAt < kRetryDelay);
    if (link.app && random.Chance(10)) {
      ArriveDuringPass();
    }
    const PlayerState before = host.State();
    RunPass();
    if (link.app) {
      link.app->afterSends = {};
    }
    Note("a pass");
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
    Command request = MakeRequest(random);
    request.receivedAtMs = NowMs();
    sendsToArrival = 1 + random.Below(4);
    rules.ReceiveInPass(request, sendsToArrival);
    const std::string message = MessageOf(request);
    Note(fmt::format("after {} sends the app sends {}", sendsToArrival, message));
    link.app->afterSends = [this, message] {
      if (--sendsToArrival == 0) {
        link.app->incoming += message;
        link.receiver->Step();
      }
    };
  }

  void ExpectSent(const char* when, const Texts& expected) {
    Texts texts = link.app ? std::exchange(link.app->sends, {}) : Texts();
    for (std::string& text : texts) {
      if (!text.ends_with('\0')) {
        throw Broken("a message without its 0 byte was sent: " + text);
      }
      text.pop_back();
    }
    Note(fmt::format("  sent {}: {}", when, fmt::join(texts, " ")));
    if (link.app && texts != expected) {
      throw Broken(fmt::format("sent {}: {}\n  expected: {}", when, fmt::join(texts, " "), fmt::join(expected, " ")));
    }
  }

  void ExpectAttempt(bool due) {
    const auto started = std::exchange(one_thread::started, {});
    if (started.size() != (due ? 1U : 0U)) {
      throw Broken(due ? "no attempt to connect was made" : "an attempt to connect was made that was not due");
    }
    if (due) {
      link.attempt = started.front();
    }
    if (link.attempt && random.Chance(70)) {
      constexpr ConnectOutcome kAnswers[] = {ConnectOutcome::Connected, ConnectOutcome::Refused,
                                             ConnectOutcome::NotResolved, ConnectOutcome::NoSocket};
      const ConnectOutcome answer = random.Pick(kAnswers);
      Note(fmt::format("the attempt to connect is answered {}", static_cast<int>(answer)));
      refusedAt = answer == ConnectOutcome::Refused ? std::optional(now) : std::nullopt;
      link.EndAttempt(answer);
    }
  }

  SimulatedHost& host;
  Link& link;
  Random random;
  std::int64_t now = kStart;  // in nanoseconds, like all times without a unit
  std::int64_t nextTimer = kStart + kTimerPeriod;
  BridgeRules rules{kStart};
  std::optional<std::int64_t> refusedAt;  // the latest attempt's time, if it was refused
  std::size_t sendsToArrival = 0;
  std::deque<std::string> events;  // the latest events, for the failure report
};

}  // namespace

int main(int count, char** arguments) {
  if (count < 4) {
    fmt::print(stderr, "usage: simulate SEED FIRST COUNT [SECONDS]\n");
    return 2;
  }
  const std::uint64_t seed = std::stoull(arguments[1]);
  const std::uint64_t first = std::stoull(arguments[2]);
  const std::uint64_t end = first + std::stoull(arguments[3]);
  const double seconds = count > 4 ? std::stod(arguments[4]) : HUGE_VAL;
  const auto began = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };

  Link link;
  SimulatedHost host(link.app);
  RunPass();  // without a connector, a pass does nothing
  static NoDestructor<Connector> connector;
  theConnector = &*connector;
  RunPass();
  link.attempt = std::exchange(one_thread::started, {}).at(0);
  link.EndAttempt(ConnectOutcome::Connected);
  std::string failure;
  std::uint64_t number = first;
  for (; number < end && failure.empty() && elapsed() < seconds; ++number) {
    try {
      History(host, link, seed + number * 0xD1342543DE82EF95).Play();
    } catch (const std::exception& error) {
      failure = fmt::format("seed {}, history {}, {}", seed, number, error.what());
      fmt::print(stderr, "{}\n", failure);
    }
  }
  fmt::print(
      "{{\"what\": \"simulation\", \"seed\": {}, \"figures\": {{\"histories\": {}, \"seconds\": {:.1f}}}, "
      "\"failures\": [{}]}}\n",
      seed, number - first, elapsed(), failure.empty() ? "" : fmt::format("{:?}", failure));
  return failure.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

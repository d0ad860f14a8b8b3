#include "tests/simulation/history.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "tests/fakes/clock.h"
#include "tests/simulation/one_thread.h"

namespace {

using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;

using Broken = std::runtime_error;  // thrown where the bridge breaks a rule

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

bool AreEqual(const TimedEffectTable::value_type& one, const TimedEffectTable::value_type& other) {
  return one.first == other.first && one.second.code == other.second.code && one.second.paused == other.second.paused &&
         one.second.remainingMs == other.second.remainingMs;
}

void ExpectEqual(const std::string& what, const Texts& actual, const Texts& expected) {
  if (actual != expected) {
    throw Broken(what + ": " + Joined(actual) + "\n  expected: " + Joined(expected));
  }
}

}  // namespace

void Expect(const std::string& difference) {
  if (!difference.empty()) {
    throw Broken(difference);
  }
}

History::History(HostImage& image, AppLink& toApp, std::uint64_t seed, bool isThorough)
    : host(image),
      link(toApp),
      random(seed),
      requests(random),
      thorough(isThorough),
      now(platform::SteadyNanoseconds()),
      start(now),
      nextTimer(now + kTimerPeriod),
      effects(host),
      rules(host, effects, now) {}

Played History::Play() {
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

void History::PlayToItsEnd() {
  StartAfresh();
  for (std::uint32_t left = 50 + random.Below(151); left > 0 && !isOver; --left) {
    Step();
  }
  if (isOver) {
    return;
  }
  Stall();  // whatever the bridge still holds of a request is answered by now
  Expect(host.Difference(thorough || random.Below(32) == 0));  // the event flags are many
}

std::int64_t History::NowMs() const {
  return (now - start) / kMillisecond;
}

// One history in 32 begins before the host has unpacked what the bridge looks for.
void History::StartAfresh() {
  if (random.Below(32) == 0) {
    host.SetLinked(false);
    passesToLink = static_cast<int>(random.Below(5));
    game::forget_link();
    if (!standin::image::Remove("wcm")) {
      throw std::runtime_error("there is no such signature");
    }
  }
  Note([&] { return std::string(host.IsLinked() ? "the bridge is linked" : "the bridge is not linked"); });
  if (random.Chance(50)) {
    MoveClock(0);
    RunOnePass();
    MoveClock(2000 * kMillisecond);  // the player settles
  }
}

void History::Step() {
  PassTime();
  if (random.Chance(20)) {
    ActAsHost();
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

void History::PassTime() {
  constexpr std::int64_t kOdd[] = {0, 1, 499, 500, 501, 1000, 3000};
  const std::int64_t whole = random.Chance(10) ? random.Pick(kOdd) : 100 + random.Below(20);
  MoveClock(whole * kMillisecond + (random.Chance(30) ? random.Below(1'000'000) : 0));
}

// The worker makes no pass for so long that waiting requests are given up.
void History::Stall() {
  for (int i = 0; i < 32; ++i) {
    MoveClock(kTimerPeriod);
  }
}

void History::MoveClock(std::int64_t by) {
  now += by;
  fake_clock::Set(now);
  Note([&] { return "time " + std::to_string(NowMs()) + " ms"; });
  if (now < nextTimer) {
    return;
  }
  nextTimer = now + kTimerPeriod;
  link.timer->Step();
  const std::vector<std::string> expired = rules.Expire(NowMs());
  ExpectSent("by the timer", link.app ? expired : std::vector<std::string>());
}

void History::ActOnLink() {
  if (link.app) {
    LoseLink(random.Chance(50));
    constexpr ConnectOutcome kAnswers[] = {ConnectOutcome::Connected, ConnectOutcome::Refused, ConnectOutcome::Refused,
                                           ConnectOutcome::NotResolved, ConnectOutcome::NoSocket};
    answer = random.Pick(kAnswers);
  } else {
    answer = ConnectOutcome::Connected;
  }
}

void History::LoseLink(bool breaks) {
  Note([&] { return std::string(breaks ? "the link breaks" : "the app closes the link"); });
  breaks ? link.app->Break() : link.app->Close();
  if (!link.receiver->Step() || link.receiver->Step()) {
    throw Broken("the receive task goes on without a link");
  }
  link.app.reset();
}

void History::ExpectAttempt(bool due) {
  std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
  if (started.size() != (due ? 1U : 0U)) {
    for (const auto& attempt : started) {  // the next history is not to wait for it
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

void History::Deliver() {
  std::vector<std::uint32_t> running;
  for (const auto& entry : rules.Running()) {
    running.push_back(entry.first);
  }
  lastIds.clear();
  std::string chunk;
  std::vector<std::string> echoes;
  bool upset = false;
  if (!tail.empty()) {
    chunk = std::exchange(tail, {});
    Take(tailOf, echoes, upset);
  }
  for (std::uint32_t left = random.Below(4); left > 0; --left) {
    const Message message = requests.Make(running);
    const bool isCut = random.Chance(6) && message.bytes.size() > 2;
    const std::size_t cut = isCut ? 1 + random.Below(message.bytes.size() - 1) : message.bytes.size();
    chunk.append(message.bytes, 0, cut);
    if (isCut) {
      tail = message.bytes.substr(cut);
      tailOf = message;
    }
    // An object is complete without the 0 byte behind it.
    if (tail.empty() || (tail.size() == 1 && message.kind != Message::Kind::Nothing)) {
      Take(message, echoes, upset);
      tailOf.kind = Message::Kind::Nothing;
    }
    if (!tail.empty()) {
      break;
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
  ExpectSent("at once", echoes);
}

void History::Take(const Message& message, std::vector<std::string>& echoes, bool& upset) {
  upset = upset || message.kind == Message::Kind::Upsetting;
  if (upset) {
    return;
  }
  if (message.kind == Message::Kind::Effect) {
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

void History::RunOnePass() {
  const bool attempts = !link.app && !(refusedAt && now - *refusedAt < kRetryDelay);
  if (!host.IsLinked() && passesToLink-- == 0) {
    host.SetLinked(true);
    if (!standin::image::Plant("wcm")) {
      throw std::runtime_error("there is no such signature");
    }
  }
  ++played.passes;
  if (link.app && random.Chance(10)) {
    ArriveDuringPass();
  }
  RunPass();
  if (link.app) {
    link.app->AfterSends({});
  }
  Note([&] { return "pass " + std::to_string(played.passes); });
  const Texts expected = rules.Pass(now, link.app != nullptr);
  isOver = effects.IsUndecided();
  if (!isOver) {
    Check(link.app ? expected : Texts());
  }
  ExpectAttempt(attempts);
}

// What the app sends right after an answer, the receive task may have queued before the worker goes on.
void History::ArriveDuringPass() {
  const Message message = requests.Make(lastIds);
  if (!tail.empty() || message.kind != Message::Kind::Effect) {
    return;
  }
  Arrival arrival{1 + random.Below(4), message.request};
  arrival.request.receivedMs = NowMs();
  Note([&] { return "after " + std::to_string(arrival.afterSends) + " sends the app sends " + Shown(message.bytes); });
  sendsToArrival = arrival.afterSends;
  link.app->AfterSends([this, bytes = message.bytes] {
    if (--sendsToArrival == 0) {
      link.app->Push(bytes);
      link.receiver->Step();
    }
  });
  rules.Expect(std::move(arrival));
}

void History::ExpectSent(const char* when, const Texts& expected) {
  Texts texts = link.app ? link.app->TakeSends() : Texts();
  for (std::string& text : texts) {
    if (text.empty() || text.back() != '\0') {
      throw Broken("a message without its 0 byte was sent: " + Shown(text));
    }
    text.pop_back();
  }
  Note([&] { return "  sent " + std::string(when) + ": " + Joined(texts); });
  ExpectEqual("sent " + std::string(when), texts, expected);
}

void History::Check(const Texts& expected) {
  ExpectSent("in the pass", expected);
  if (!std::ranges::equal(TimedEffects(), rules.Running(), AreEqual)) {
    throw Broken("these run: " + Shown(TimedEffects()) + "\n  expected: " + Shown(rules.Running()));
  }
  Texts calls;
  for (const standin::HostCall& call : host.world.TakeCalls()) {
    calls.push_back(call.isWarp ? "warp " + std::to_string(call.argument)
                                : "grant " + std::to_string(call.itemId) + " x" + std::to_string(call.quantity));
  }
  ExpectEqual("the host's functions were called", calls, effects.TakeCalls());
  Expect(effects.SettleChances());
  Expect(host.Difference(thorough));
}

#include "tests/simulation/history.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "bridge/main_loop.h"
#include "bridge/timed_effects.h"
#include "game/game_link.h"
#include "platform/clock.h"
#include "tests/simulation/one_thread.h"

namespace {

using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;
constexpr std::size_t kEventsShown = 40;

using Broken = std::runtime_error;  // thrown where the bridge breaks a rule

void Expect(const std::string& difference) {
  if (!difference.empty()) {
    throw Broken(difference);
  }
}

std::string Shown(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    text += byte == '\0' ? std::string("\\0") : byte >= ' ' && byte <= '~' ? std::string(1, byte) : std::string("?");
  }
  return text;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    joined += (joined.empty() ? "" : " ") + Shown(text);
  }
  return joined.empty() ? "nothing" : joined;
}

}  // namespace

History::History(HostImage& image, AppLink& toApp, std::uint64_t seed, bool isThorough, bool hasFarFlags)
    : host(image),
      link(toApp),
      random(seed),
      requests(random),
      thorough(isThorough),
      farFlags(hasFarFlags),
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
  Expect(host.Difference(farFlags ? HostImage::Extent::Everything : HostImage::Extent::Objects));
}

template <class Text>
void History::Note(const Text& text) {
  if (thorough) {
    events.push_back(text());
    if (events.size() > kEventsShown) {
      events.pop_front();
    }
  }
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
  one_thread::SetClock(now);
  Note([&] { return "time " + std::to_string(NowMs()) + " ms"; });
  if (now < nextTimer) {
    return;
  }
  nextTimer = now + kTimerPeriod;
  link.timer->Step();
  const std::vector<std::string> expired = rules.Expire(NowMs());
  ExpectSent("by the timer", link.app ? expired : std::vector<std::string>());
}

// The host's own doing, each as often as it has numbers.
void History::ActAsHost() {
  const std::uint32_t event = random.Below(23);
  Note([&] { return "host event " + std::to_string(event); });
  switch (event) {
    case 0:  // a loading screen comes or goes
      host.SetLoading(!host.IsLoading());
      break;
    case 1:  // the player dies
      host.Set("hp"_value, -static_cast<std::int32_t>(random.Below(2)));
      break;
    case 2:
    case 3:  // all is well
      host.SetLoading(false);
      host.Set("hp"_value, 700);
      host.Set("scene"_value, 0);
      host.Set("animation"_value, 0);
      break;
    case 4: {  // the player rests, or nearly
      constexpr std::int32_t kAnimations[] = {68000, 68050, 68099, 67999, 68100};
      host.Set("animation"_value, random.Pick(kAnimations));
      break;
    }
    case 5: {  // the player enters or leaves a safe area
      rules.inSafeArea = !rules.inSafeArea;
      const std::int32_t effectIds[] = {17, rules.inSafeArea ? 9621 : 9620, 4};
      static_assert(std::size(effectIds) == kEffectsListed);
      host.world.SetSpecialEffects(effectIds);
      host.Adopt(host.world.CharacterCount());
      break;
    }
    case 6:  // a scene is shown
      host.Set("scene"_value, random.Chance(50) ? 0x80 : 0x41);
      break;
    case 7: {  // memory fails
      const standin::Object part = random.Pick(kParts);
      // The pointers to these lie in pages that may be gone themselves.
      const bool breaks =
          random.Chance(40) && part != standin::Object::PlayerBody && part != standin::Object::PlayerData;
      host.SetFault(part, breaks ? Fault::Broken : random.Chance(60) ? Fault::Gone : Fault::ReadOnly);
      break;
    }
    case 8:
    case 9:  // no memory fails
      host.Mend();
      break;
    case 10:
    case 11:
      ChangeValue();
      break;
    case 12:
    case 13:
      AddCharacters();
      break;
    case 14:                                  // others leave
      Expect(host.DifferenceOfCharacters());  // as long as they are there
      host.world.ClearCharacters();
      host.Adopt(0);
      break;
    case 15:
    case 16:
    case 17: {  // the host looks for a spawn request
      const std::size_t before = host.world.CharacterCount();
      host.world.TakeSpawnRequest();
      host.ExpectedAt<std::uint8_t>(standin::BytesAt(host.world.SpawnBlock()), 0x44) = 0;
      host.Adopt(before);
      break;
    }
    case 18:  // the player walks
      host.Set("position"_value, static_cast<float>(random.Below(40)));
      break;
    case 19:  // the player is held in place
      host.Set("animation"_value, random.Chance(50) ? 202040 : 4000);
      host.Set("hold"_value, 5);
      break;
    case 20:  // the host's functions fault, or no longer
      host.SetFunctionsFault(!host.DoFunctionsFault());
      break;
    default:  // the host writes what effects hold
      host.Set("scale"_value, 1.5F, random.Below(3));
      host.Set("speed"_value, 1.25F);
      host.Set("camera_height"_value, 2.0F);
      host.Set("draw_flag"_value, 0xFF);
      host.Set("gravity_flag"_value, 0x11);
      host.Set("fp"_value, 90);
      break;
  }
}

void History::AddCharacters() {
  constexpr std::uint8_t kTeams[] = {6, 7, 9, 33, 24, 47, 15, 65};
  constexpr std::uint32_t kIds[] = {35000000, 121000000, 143551000, 47300000};
  constexpr float kDistances[] = {0, 3, 14, 15, 16, 20, 21, 25, 26, 30, 31, 80};
  const std::size_t before = host.world.CharacterCount();
  const std::uint32_t count = random.Chance(10) ? 17 : 1 + random.Below(3);
  for (std::uint32_t i = 0; i < count && host.world.CharacterCount() < 40; ++i) {
    const float x = host.Expected("position"_value) + random.Pick(kDistances);
    host.world.AddCharacter(random.Pick(kIds), random.Pick(kTeams), static_cast<std::int32_t>(random.Below(120)), 100,
                            x, host.Expected("position"_value, 1), host.Expected("position"_value, 2));
  }
  host.Adopt(before);
}

void History::ChangeValue() {
  constexpr std::int32_t kPools[] = {1, 40, 100, 101, 200, 333, 900, 1000, 1500, 0};
  switch (random.Below(6)) {
    case 0:
      host.Set(random.Chance(50) ? "fp"_value : "stamina"_value, random.Pick(kPools));
      break;
    case 1:
      host.Set("max_fp"_value, random.Pick(kPools));
      break;
    case 2:
      host.Set("hp"_value, random.Pick(kPools));
      break;
    case 3: {
      constexpr std::int32_t kNumbers[] = {1, 2, 5, 40, 98, 99, 2147483647};
      host.Set("attributes"_value, random.Pick(kNumbers), random.Below(8));
      break;
    }
    case 4: {
      constexpr std::int32_t kNumbers[] = {0, 1, 9, 45, 998, 999, -5};
      host.Set("level"_value, random.Pick(kNumbers));
      host.Set("cycle"_value, static_cast<std::int32_t>(random.Below(10)));
      host.Set("runes"_value, random.Chance(50) ? 999999990 : 150);
      break;
    }
    default:
      host.Set("body_type"_value, static_cast<std::uint8_t>(random.Below(3)));
      host.Set("voice"_value, 5);
      host.Set("return_grace"_value, random.Chance(30) ? 0 : 1042362951);
      host.Set("weapon_slots"_value, 7, random.Below(6));
  }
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
    link.app->StallOnce();
    link.receiver->Step();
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
  const Texts expected = rules.Pass(now, link.app.has_value());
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

Texts History::TakeSent() {
  std::vector<std::string> texts = link.app ? link.app->TakeSends() : std::vector<std::string>();
  for (std::string& text : texts) {
    if (text.empty() || text.back() != '\0') {
      throw Broken("a message without its 0 byte was sent: " + Shown(text));
    }
    text.pop_back();
  }
  return texts;
}

void History::ExpectSent(const char* when, const Texts& expected) {
  const Texts texts = TakeSent();
  Note([&] { return "  sent " + std::string(when) + ": " + Joined(texts); });
  if (texts != expected) {
    throw Broken("sent " + std::string(when) + ": " + Joined(texts) + "\n  expected: " + Joined(expected));
  }
}

void History::Check(const Texts& expected) {
  ExpectSent("in the pass", expected);
  CheckRunning();
  CheckCalls();
  Expect(effects.SettleChances());
  Expect(host.Difference(thorough ? HostImage::Extent::Everything : HostImage::Extent::Values));
}

void History::CheckRunning() {
  const auto& expected = rules.Running();
  const TimedEffectTable& running = TimedEffects();
  if (running.size() != expected.size()) {
    throw Broken(std::to_string(running.size()) + " effects run, expected " + std::to_string(expected.size()));
  }
  for (const auto& [id, effect] : running) {
    const auto found = expected.find(id);
    if (found == expected.end() || found->second.code != effect.code || found->second.paused != effect.paused ||
        found->second.leftMs != effect.remainingMs) {
      throw Broken("effect " + std::to_string(id) + " (" + effect.code + ") has " + std::to_string(effect.remainingMs) +
                   " ms left" + (effect.paused ? ", paused" : "") + "; expected " +
                   (found == expected.end() ? "none" : std::to_string(found->second.leftMs)));
    }
  }
}

void History::CheckCalls() {
  std::vector<ExpectedCall> made;
  for (const standin::HostCall& call : host.world.TakeCalls()) {
    made.push_back(call.isWarp ? ExpectedCall{true, call.argument, 0}
                               : ExpectedCall{false, call.itemId, call.quantity});
  }
  if (made != effects.TakeCalls()) {
    throw Broken("the host's functions were called otherwise than expected");
  }
}

#include "tests/simulation/history.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <stdexcept>

#include "bridge/game_state.h"
#include "bridge/main_loop.h"
#include "bridge/start.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "platform/clock.h"
#include "tests/simulation/bridge_rules.h"
#include "tests/simulation/effect_rules.h"
#include "tests/simulation/one_thread.h"
#include "tests/simulation/random.h"
#include "tests/simulation/request_maker.h"

namespace {

using platform::ConnectOutcome;

constexpr std::int64_t kMillisecond = 1'000'000;
constexpr std::int64_t kTimerPeriod = 500 * kMillisecond;
constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;
constexpr std::int64_t kLongestWait = 16'000 * kMillisecond;  // of a request
constexpr std::size_t kEventsShown = 40;

// What the host does on its own, and how often.
enum class HostEvent {
  Load,
  Die,
  Recover,
  Rest,
  SafeArea,
  Scene,
  Fault,
  Mend,
  ChangeValue,
  AddCharacters,
  ClearCharacters,
  TakeSpawn,
  Walk,
  HoldPlayer,
  FunctionsFault,
  WearOff
};
constexpr HostEvent kHostEvents[] = {HostEvent::Load,          HostEvent::Die,           HostEvent::Recover,
                                     HostEvent::Recover,       HostEvent::Rest,          HostEvent::SafeArea,
                                     HostEvent::Scene,         HostEvent::Fault,         HostEvent::Mend,
                                     HostEvent::Mend,          HostEvent::ChangeValue,   HostEvent::ChangeValue,
                                     HostEvent::AddCharacters, HostEvent::AddCharacters, HostEvent::ClearCharacters,
                                     HostEvent::TakeSpawn,     HostEvent::TakeSpawn,     HostEvent::TakeSpawn,
                                     HostEvent::Walk,          HostEvent::HoldPlayer,    HostEvent::FunctionsFault,
                                     HostEvent::WearOff,       HostEvent::WearOff};

// Thrown where the bridge breaks a rule.
struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

class HistoryPlayer::History {
 public:
  History(HistoryPlayer& owner, std::uint64_t seed, bool isThorough, bool hasFarFlags);

  // Plays it to its end. Throws `Broken` where the bridge breaks a rule.
  void Play();

  double Seconds() const { return static_cast<double>(now - start) / 1e9; }

  Played played;
  std::deque<std::string> events;  // the last ones, of a thorough history

 private:
  template <class Text>
  void Note(const Text& text) {
    if (thorough) {
      events.push_back(text());
      if (events.size() > kEventsShown) {
        events.pop_front();
      }
    }
  }

  std::int64_t NowMs() const { return (now - start) / kMillisecond; }
  void StartAfresh();
  void Step();
  void PassTime();
  void Stall();
  void MoveClock(std::int64_t by);
  void ActAsHost();
  void Act(HostEvent event);
  void AddCharacters();
  void ChangeValue();
  void ActOnLink();
  void ExpectAttempt(bool due);
  void LoseLink(bool breaks);
  void Deliver();
  void Take(const Message& message, std::vector<std::string>& echoes, bool& upset);
  void RunOnePass();
  void ArriveDuringPass();
  void Check(Sent sent);
  void CheckRunning();
  void CheckCalls();
  void Expect(const std::string& difference);
  void ExpectHost(HostImage::Extent extent);
  void ExpectSent(const char* when, const std::vector<std::string>& expected);
  std::vector<std::string> TakeSent();

  HistoryPlayer& player;
  HostImage& host;
  Random random;
  RequestMaker requests;
  const bool thorough;
  const bool farFlags;
  std::int64_t now;
  std::int64_t start;
  std::int64_t nextTimer;
  EffectRules effects;
  BridgeRules rules;
  bool linked = true;
  int passesToLink = 0;
  ConnectOutcome answer = ConnectOutcome::Connected;
  std::optional<std::int64_t> refusedAt;
  std::string tail;  // of a message whose beginning has been received
  Message tailOf;
  std::size_t sendsToArrival = 0;
  std::vector<std::uint32_t> lastIds;  // of the requests that were delivered last
};

HistoryPlayer::History::History(HistoryPlayer& owner, std::uint64_t seed, bool isThorough, bool hasFarFlags)
    : player(owner),
      host(owner.host),
      random(seed),
      requests(random),
      thorough(isThorough),
      farFlags(hasFarFlags),
      now(platform::SteadyNanoseconds()),
      start(now),
      nextTimer(now + kTimerPeriod),
      effects(host),
      rules(host, effects, now) {}

void HistoryPlayer::History::Play() {
  StartAfresh();
  const std::uint32_t passes = 50 + random.Below(151);
  for (std::uint32_t i = 0; i < passes; ++i) {
    Step();
  }
  Stall();  // whatever the bridge still holds of a request is answered by now
  ExpectHost(farFlags ? HostImage::Extent::Everything : HostImage::Extent::Objects);
}

void HistoryPlayer::History::ExpectHost(HostImage::Extent extent) {
  Expect(host.Difference(extent));
}

void HistoryPlayer::History::Expect(const std::string& difference) {
  if (!difference.empty()) {
    throw Broken(difference);
  }
}

// One history in 32 begins before the host has unpacked what the bridge looks for.
void HistoryPlayer::History::StartAfresh() {
  if (random.Below(32) == 0) {
    linked = false;
    passesToLink = static_cast<int>(random.Below(5));
    game::forget_link();
    if (!standin::image::Remove("wcm")) {
      throw std::runtime_error("there is no such signature");
    }
  }
  Note([&] { return std::string(linked ? "the bridge is linked" : "the bridge is not linked"); });
  if (random.Chance(50)) {
    MoveClock(0);
    RunOnePass();
    MoveClock(2000 * kMillisecond);  // the player settles
  }
}

void HistoryPlayer::History::Step() {
  PassTime();
  if (random.Chance(20)) {
    ActAsHost();
  }
  if (random.Chance(4)) {
    ActOnLink();
  }
  if (player.app && random.Chance(50)) {
    Deliver();
    if (random.Below(200) == 0) {
      Stall();
    }
  }
  RunOnePass();
}

void HistoryPlayer::History::PassTime() {
  constexpr std::int64_t kOdd[] = {0, 1, 499, 500, 501, 1000, 3000};
  const std::int64_t whole = random.Chance(10) ? random.Pick(kOdd) : 100 + random.Below(20);
  MoveClock(whole * kMillisecond + (random.Chance(30) ? random.Below(1'000'000) : 0));
}

// The worker makes no pass for so long that waiting requests are given up.
void HistoryPlayer::History::Stall() {
  for (int i = 0; i < 32; ++i) {
    MoveClock(kTimerPeriod);
  }
}

void HistoryPlayer::History::MoveClock(std::int64_t by) {
  now += by;
  one_thread::SetClock(now);
  Note([&] { return "time " + std::to_string(NowMs()) + " ms"; });
  if (now < nextTimer) {
    return;
  }
  nextTimer = now + kTimerPeriod;
  player.timer->Step();
  const std::vector<std::string> expired = rules.Expire(NowMs());
  ExpectSent("by the timer", player.app ? expired : std::vector<std::string>());
}

void HistoryPlayer::History::ActAsHost() {
  Act(random.Pick(kHostEvents));
}

void HistoryPlayer::History::Act(HostEvent event) {
  Note([&] { return "host event " + std::to_string(static_cast<int>(event)); });
  switch (event) {
    case HostEvent::Load:
      host.SetLoading(!host.IsLoading());
      break;
    case HostEvent::Die:
      host.Set<std::int32_t>(Value::Hp, -static_cast<std::int32_t>(random.Below(2)));
      break;
    case HostEvent::Recover:
      host.SetLoading(false);
      host.Set<std::int32_t>(Value::Hp, 700);
      host.Set<std::uint8_t>(Value::Scene, 0);
      host.Set<std::int32_t>(Value::Animation, 0);
      break;
    case HostEvent::Rest: {
      constexpr std::int32_t kAnimations[] = {68000, 68050, 68099, 67999, 68100};
      host.Set<std::int32_t>(Value::Animation, random.Pick(kAnimations));
      break;
    }
    case HostEvent::SafeArea: {
      rules.inSafeArea = !rules.inSafeArea;
      const std::int32_t effectIds[] = {17, rules.inSafeArea ? 9621 : 9620, 4};
      static_assert(std::size(effectIds) == kEffectsListed);
      host.world.SetSpecialEffects(effectIds);
      host.Adopt(host.world.CharacterCount());
      break;
    }
    case HostEvent::Scene:
      host.Set<std::uint8_t>(Value::Scene, random.Chance(50) ? 0x80 : 0x41);
      break;
    case HostEvent::Fault: {
      const auto part = static_cast<Part>(random.Below(kParts));
      // The pointers to these lie in pages that may be gone themselves.
      const bool breaks = random.Chance(40) && part != Part::Body && part != Part::PlayerData;
      host.SetFault(part, breaks ? Fault::Broken : random.Chance(60) ? Fault::Gone : Fault::ReadOnly);
      break;
    }
    case HostEvent::Mend:
      for (std::size_t i = 0; i < kParts; ++i) {
        host.SetFault(static_cast<Part>(i), Fault::None);
      }
      break;
    case HostEvent::ChangeValue:
      ChangeValue();
      break;
    case HostEvent::AddCharacters:
      AddCharacters();
      break;
    case HostEvent::ClearCharacters:
      Expect(host.DifferenceOfCharacters());  // as long as they are there
      host.world.ClearCharacters();
      host.Adopt(0);
      break;
    case HostEvent::TakeSpawn: {
      const std::size_t before = host.world.CharacterCount();
      host.world.TakeSpawnRequest();
      host.ExpectedAt<std::uint8_t>(reinterpret_cast<const void*>(host.world.SpawnBlock()), 0x44) = 0;
      host.Adopt(before);
      break;
    }
    case HostEvent::Walk:
      host.Set<float>(Value::Position, static_cast<float>(random.Below(40)));
      break;
    case HostEvent::HoldPlayer:
      host.Set<std::int32_t>(Value::Animation, random.Chance(50) ? 202040 : 4000);
      host.Set<std::int32_t>(Value::Hold, 5);
      break;
    case HostEvent::FunctionsFault:
      effects.hostFunctionsFault = !effects.hostFunctionsFault;
      player.hostFunctionsFault = effects.hostFunctionsFault;
      standin::image::MakeHostFunctionsFault(effects.hostFunctionsFault);
      break;
    case HostEvent::WearOff:
      host.Set<float>(Value::Scale, 1.5F, random.Below(3));
      host.Set<float>(Value::Speed, 1.25F);
      host.Set<float>(Value::CameraHeight, 2.0F);
      host.Set<std::uint8_t>(Value::DrawFlag, 0xFF);
      host.Set<std::uint8_t>(Value::GravityFlag, 0x11);
      host.Set<std::int32_t>(Value::Fp, 90);
      break;
  }
}

void HistoryPlayer::History::AddCharacters() {
  constexpr std::uint8_t kTeams[] = {6, 7, 9, 33, 24, 47, 15, 65};
  constexpr std::uint32_t kIds[] = {35000000, 121000000, 143551000, 47300000};
  constexpr float kDistances[] = {0, 3, 14, 15, 16, 20, 21, 25, 26, 30, 31, 80};
  const std::size_t before = host.world.CharacterCount();
  const std::uint32_t count = random.Chance(10) ? 17 : 1 + random.Below(3);
  for (std::uint32_t i = 0; i < count && host.world.CharacterCount() < 40; ++i) {
    const float x = host.Expected<float>(Value::Position) + random.Pick(kDistances);
    host.world.AddCharacter(random.Pick(kIds), random.Pick(kTeams), static_cast<std::int32_t>(random.Below(120)), 100,
                            x, host.Expected<float>(Value::Position, 1), host.Expected<float>(Value::Position, 2));
  }
  host.Adopt(before);
}

void HistoryPlayer::History::ChangeValue() {
  constexpr std::int32_t kPools[] = {1, 40, 100, 101, 200, 333, 900, 1000, 1500, 0};
  switch (random.Below(6)) {
    case 0:
      host.Set<std::int32_t>(random.Chance(50) ? Value::Fp : Value::Stamina, random.Pick(kPools));
      break;
    case 1:
      host.Set<std::int32_t>(Value::MaxFp, random.Pick(kPools));
      break;
    case 2:
      host.Set<std::int32_t>(Value::Hp, random.Pick(kPools));
      break;
    case 3: {
      constexpr std::int32_t kNumbers[] = {1, 2, 5, 40, 98, 99, 2147483647};
      host.Set<std::int32_t>(Value::Attributes, random.Pick(kNumbers), random.Below(8));
      break;
    }
    case 4: {
      constexpr std::int32_t kNumbers[] = {0, 1, 9, 45, 998, 999, -5};
      host.Set<std::int32_t>(Value::Level, random.Pick(kNumbers));
      host.Set<std::int32_t>(Value::Cycle, static_cast<std::int32_t>(random.Below(10)));
      host.Set<std::int32_t>(Value::Runes, random.Chance(50) ? 999999990 : 150);
      break;
    }
    default:
      host.Set<std::uint8_t>(Value::BodyType, static_cast<std::uint8_t>(random.Below(3)));
      host.Set<std::uint8_t>(Value::Voice, 5);
      host.Set<std::int32_t>(Value::ReturnGrace, random.Chance(30) ? 0 : 1042362951);
      host.Set<std::int32_t>(Value::WeaponSlots, 7, random.Below(6));
  }
}

void HistoryPlayer::History::ActOnLink() {
  if (player.app) {
    LoseLink(random.Chance(50));
    constexpr ConnectOutcome kAnswers[] = {ConnectOutcome::Connected, ConnectOutcome::Refused, ConnectOutcome::Refused,
                                           ConnectOutcome::NotResolved, ConnectOutcome::NoSocket};
    answer = random.Pick(kAnswers);
  } else {
    answer = ConnectOutcome::Connected;
  }
}

void HistoryPlayer::History::LoseLink(bool breaks) {
  Note([&] { return std::string(breaks ? "the link breaks" : "the app closes the link"); });
  breaks ? player.app->Break() : player.app->Close();
  if (!player.receiver->Step() || player.receiver->Step()) {
    throw Broken("the receive task goes on without a link");
  }
  player.app.reset();
}

void HistoryPlayer::History::ExpectAttempt(bool due) {
  std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
  if (started.size() != (due ? 1U : 0U)) {
    for (const auto& attempt : started) {  // the next history is not to wait for it
      player.EndAttempt(*attempt, answer);
    }
    throw Broken(due ? "no attempt to connect was made" : "an attempt to connect was made that was not due");
  }
  if (!due) {
    return;
  }
  Note([&] { return "an attempt to connect, answered " + std::to_string(static_cast<int>(answer)); });
  refusedAt = answer == ConnectOutcome::Refused ? std::optional(now) : std::nullopt;
  player.EndAttempt(*started.front(), answer);
  // Attempts that fail at once are made in every pass: a few are enough.
  if (random.Chance(30)) {
    answer = ConnectOutcome::Connected;
  }
}

void HistoryPlayer::History::Deliver() {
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
    player.app->StallOnce();
    player.receiver->Step();
  }
  player.app->Push(chunk);
  player.receiver->Step();
  ExpectSent("at once", echoes);
}

void HistoryPlayer::History::Take(const Message& message, std::vector<std::string>& echoes, bool& upset) {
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

void HistoryPlayer::History::RunOnePass() {
  const bool attempts = !player.app && !(refusedAt && now - *refusedAt < kRetryDelay);
  if (!linked && passesToLink-- == 0) {
    linked = true;
    if (!standin::image::Plant("wcm")) {
      throw std::runtime_error("there is no such signature");
    }
  }
  std::vector<std::uint32_t> order;
  for (const auto& entry : TimedEffects()) {
    order.push_back(entry.first);
  }
  ++played.passes;
  if (player.app && random.Chance(10)) {
    ArriveDuringPass();
  }
  RunPass();
  if (player.app) {
    player.app->AfterSends({});
  }
  Note([&] { return "pass " + std::to_string(played.passes); });
  Check(rules.Pass(now, linked, player.app.has_value(), order));
  ExpectAttempt(attempts);
}

// What the app sends right after an answer, the receive task may have queued before the worker goes on.
void HistoryPlayer::History::ArriveDuringPass() {
  const Message message = requests.Make(lastIds);
  if (!tail.empty() || message.kind != Message::Kind::Effect) {
    return;
  }
  Arrival arrival{1 + random.Below(4), message.request};
  arrival.request.receivedMs = NowMs();
  Note([&] { return "after " + std::to_string(arrival.afterSends) + " sends the app sends " + Shown(message.bytes); });
  sendsToArrival = arrival.afterSends;
  player.app->AfterSends([this, bytes = message.bytes] {
    if (--sendsToArrival == 0) {
      player.app->Push(bytes);
      player.receiver->Step();
    }
  });
  rules.Expect(std::move(arrival));
}

std::vector<std::string> HistoryPlayer::History::TakeSent() {
  std::vector<std::string> texts = player.app ? player.app->TakeSends() : std::vector<std::string>();
  for (std::string& text : texts) {
    if (text.empty() || text.back() != '\0') {
      throw Broken("a message without its 0 byte was sent: " + Shown(text));
    }
    text.pop_back();
  }
  return texts;
}

void HistoryPlayer::History::ExpectSent(const char* when, const std::vector<std::string>& expected) {
  const std::vector<std::string> texts = TakeSent();
  if (texts != expected) {
    throw Broken("sent " + std::string(when) + ": " + Joined(texts) + "\n  expected: " + Joined(expected));
  }
}

void HistoryPlayer::History::Check(Sent sent) {
  std::vector<std::string> texts = TakeSent();
  if (!player.app) {
    sent.texts.clear();
  } else if (texts.size() == sent.texts.size()) {
    for (const auto& [first, last] : sent.groups) {
      for (std::vector<std::string>* side : {&texts, &sent.texts}) {
        std::sort(side->begin() + static_cast<std::ptrdiff_t>(first),
                  side->begin() + static_cast<std::ptrdiff_t>(last));
      }
    }
  }
  Note([&] { return "  sent " + Joined(texts); });
  if (texts != sent.texts) {
    throw Broken("sent in the pass: " + Joined(texts) + "\n  expected: " + Joined(sent.texts));
  }
  CheckRunning();
  CheckCalls();
  Expect(effects.SettleChances());
  ExpectHost(thorough ? HostImage::Extent::Everything : HostImage::Extent::Values);
}

void HistoryPlayer::History::CheckRunning() {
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

void HistoryPlayer::History::CheckCalls() {
  std::vector<ExpectedCall> made;
  for (const standin::HostCall& call : host.world.TakeCalls()) {
    made.push_back(call.isWarp ? ExpectedCall{true, call.argument, 0}
                               : ExpectedCall{false, call.itemId, call.quantity});
  }
  if (made != effects.TakeCalls()) {
    throw Broken("the host's functions were called otherwise than expected");
  }
}

HistoryPlayer::HistoryPlayer(Connector& ofBridge) : connector(ofBridge), host(world) {
  SetTheConnector(&connector);
}

HistoryPlayer::~HistoryPlayer() {
  host.Reset(false);
}

// Everything as at load, but that the app is connected and the bridge linked; the timer task has just looked.
void HistoryPlayer::Prepare(std::uint64_t seed) {
  if (std::exchange(hostFunctionsFault, false)) {
    standin::image::MakeHostFunctionsFault(false);
  }
  host.Reset(hasFailed);
  if (!game::clear_hidden_patch() || (!game::is_initialised() && (!standin::image::Plant("wcm") || !game::init()))) {
    throw std::runtime_error("the bridge does not link to the host");
  }
  for (const auto& left : one_thread::TakeStarted()) {
    EndAttempt(*left, ConnectOutcome::Connected);
  }
  const std::int64_t wholeMs = (platform::SteadyNanoseconds() + kMillisecond - 1) / kMillisecond * kMillisecond;
  one_thread::SetClock(wholeMs + kRetryDelay);
  if (!app) {
    connector.EnsureConnected(kBridgePort);
    EndAttempt(*one_thread::TakeStarted().at(0), ConnectOutcome::Connected);
  }
  app->Push({"\0", 1});  // ends what an earlier history has left
  receiver->Step();
  while (const auto left = connector.PopCommand()) {
    connector.ForgetCommand(left->id);
  }
  std::uint32_t asked = 0;
  static_cast<void>(connector.TakeStateRequest(asked));
  one_thread::SetClock(wholeMs + kRetryDelay + kLongestWait);
  timer->Step();
  app->TakeSends();
  world.TakeCalls();

  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  Saved() = {};
  ResetSettling();
  ResetTimedEffects();
  TimedEffects() = {};  // the order of a table depends on how large it once was
  ResetMainLoop();
  std::srand(static_cast<unsigned>(seed));
}

// With a connection comes a receive task, and with the first of them the timer task.
void HistoryPlayer::EndAttempt(one_thread::Task& attempt, ConnectOutcome answer) {
  fake_sockets::AnswerConnects(answer);
  attempt.Step();
  const std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
  if (answer != ConnectOutcome::Connected) {
    return;
  }
  app = fake_sockets::AwaitPeer();
  receiver = started.at(0);
  if (!timer) {
    timer = started.at(1);
  }
}

Played HistoryPlayer::PlayOnce(std::uint64_t seed, bool thorough, bool farFlags) {
  Prepare(seed);
  History history(*this, seed, thorough, farFlags);
  try {
    history.Play();
  } catch (const std::exception& error) {
    history.played.failure = "pass " + std::to_string(history.played.passes) + ": " + error.what();
    for (const std::string& event : history.events) {
      history.played.failure += "\n  | " + event;
    }
  }
  hasFailed = !history.played.failure.empty();
  history.played.seconds = history.Seconds();
  return history.played;
}

Played HistoryPlayer::Play(std::uint64_t seed, std::uint64_t number, bool farFlags) {
  const std::uint64_t own = Random(seed + number * 0xD1342543DE82EF95).Next();
  Played played = PlayOnce(own, false, farFlags);
  if (!played.failure.empty()) {
    const Played again = PlayOnce(own, true, farFlags);
    played.failure = "seed " + std::to_string(seed) + ", history " + std::to_string(number) + ", " +
                     (again.failure.empty() ? played.failure + "\n  (played again, it does not fail)" : again.failure);
  }
  return played;
}

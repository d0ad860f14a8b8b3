#include "tests/bridge/bridge_fixture.h"

#include <thread>

#include "bridge/main_loop.h"
#include "bridge/start.h"
#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/clock.h"

namespace {

// All tests share one, as the process has one.
Connector& SharedConnector() {
  static Connector& connector = NewConnector();
  return connector;
}

std::string Quoted(std::string_view key, std::string_view text) {
  return ",\"" + std::string(key) + "\":\"" + std::string(text) + "\"";
}

}  // namespace

BridgeFixture::BridgeFixture() : connector(SharedConnector()) {
  SetTheConnector(&connector);
  fake_sockets::Reset();
  // Until the app is there, attempts fail in the way that lets the next one follow at once.
  fake_sockets::AnswerConnects(platform::ConnectOutcome::NotResolved);
  game::forget_link();
  game::forget_hidden_patch();
  ForgetPasses();
}

BridgeFixture::~BridgeFixture() {
  if (app) {
    Disconnect();
  }
  while (const auto left = connector.PopCommand()) {
    connector.ForgetCommand(left->id);
  }
}

void BridgeFixture::Connect() {
  fake_sockets::AnswerConnects(platform::ConnectOutcome::Connected);
  // An attempt that a pass asked for before may begin only now, and is then the one that connects.
  while (!connector.IsConnected()) {
    connector.EnsureConnected(kBridgePort);
    std::this_thread::yield();
  }
  app = fake_sockets::AwaitPeer();
  app->AwaitDrained();
}

void BridgeFixture::Disconnect() {
  fake_sockets::AnswerConnects(platform::ConnectOutcome::NotResolved);
  app->Close();
  app->AwaitHandleClosed();
  app.reset();
}

void BridgeFixture::Pass(std::int64_t milliseconds) {
  fake_clock::Advance(milliseconds);
  RunPass();
}

void BridgeFixture::Settle() {
  Pass();
  Pass(2000);
  Received();
  log.Take();
}

void BridgeFixture::Play() {
  Connect();
  Settle();
}

void BridgeFixture::Deliver(const std::string& message) {
  app->Push(message + '\0');
  app->AwaitDrained();
}

void BridgeFixture::Start(std::uint32_t id, std::string_view code, std::int32_t duration) {
  Deliver("{\"id\":" + std::to_string(id) + ",\"type\":1" + Quoted("code", code) +
          ",\"duration\":" + std::to_string(duration) + "}");
}

void BridgeFixture::Stop(std::uint32_t id, std::string_view code) {
  Deliver("{\"id\":" + std::to_string(id) + ",\"type\":2" + (code.empty() ? "" : Quoted("code", code)) + "}");
}

void BridgeFixture::AskForState(std::uint32_t id) {
  Deliver("{\"id\":" + std::to_string(id) + ",\"type\":253}");
}

Texts BridgeFixture::Received() {
  Texts texts = app ? app->TakeSends() : Texts();
  for (std::string& text : texts) {
    text.pop_back();
  }
  return texts;
}

Texts BridgeFixture::ReceivedInPass(std::int64_t milliseconds) {
  Pass(milliseconds);
  return Received();
}

GameState BridgeFixture::ReportedState() {
  constexpr std::uint32_t kId = 4711;
  Received();
  AskForState(kId);
  const Texts received = ReceivedInPass();
  for (const Situation& situation : Situations()) {
    if (received == Texts{GameUpdateText(kId, static_cast<std::int32_t>(situation.state))}) {
      return situation.state;
    }
  }
  ADD_FAILURE() << "no state was reported";
  return GameState::Unknown;
}

std::vector<Situation> Situations() {
  return {
      {"playing", [](standin::World&) {}, GameState::Ready},
      {"in a safe area",
       [](standin::World& world) {
         const std::int32_t effects[] = {17, 9621};
         world.SetSpecialEffects(effects);
       },
       GameState::SafeArea},
      {"resting", [](standin::World& world) { world.As<std::int32_t>("animation") = 68000; }, GameState::Resting},
      {"resting in a safe area",
       [](standin::World& world) {
         const std::int32_t effects[] = {9621};
         world.SetSpecialEffects(effects);
         world.As<std::int32_t>("animation") = 68099;
       },
       GameState::Resting},
      {"on a loading screen", [](standin::World& world) { world.SetLoading(true); }, GameState::Loading},
      {"dead", [](standin::World& world) { world.As<std::int32_t>("hp") = 0; }, GameState::Dead},
      {"dead in a scene",
       [](standin::World& world) {
         world.As<std::int32_t>("hp") = -5;
         world.As<std::uint8_t>("scene") = 1;
       },
       GameState::Dead},
      {"in a scene", [](standin::World& world) { world.As<std::uint8_t>("scene") = 0x40; }, GameState::Unknown},
      {"with an unreadable scene", [](standin::World& world) { world.Break("scene"); }, GameState::Unknown},
  };
}

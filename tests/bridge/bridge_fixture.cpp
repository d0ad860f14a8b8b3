#include "tests/bridge/bridge_fixture.h"

#include <thread>

#include "bridge/main_loop.h"
#include "bridge/start.h"
#include "bridge/the_connector.h"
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
    fake_sockets::AnswerConnects(platform::ConnectOutcome::NotResolved);
    app->Close();
    app->AwaitHandleClosed();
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

void BridgeFixture::Request(std::uint32_t id, int type, const std::string& rest) {
  app->Push("{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) + rest + "}" + '\0');
  app->AwaitDrained();
}

void BridgeFixture::Start(std::uint32_t id, std::string_view code, std::int32_t duration) {
  Request(id, 1, ",\"code\":\"" + std::string(code) + "\",\"duration\":" + std::to_string(duration));
}

void BridgeFixture::Stop(std::uint32_t id, std::string_view code) {
  Request(id, 2, ",\"code\":\"" + std::string(code) + "\"");
}

void BridgeFixture::AskForState(std::uint32_t id) {
  Request(id, 253, "");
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

Texts BridgeFixture::LoggedInPass(std::int64_t milliseconds) {
  Pass(milliseconds);
  return log.Take();
}

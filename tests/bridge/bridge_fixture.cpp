#include "tests/bridge/bridge_fixture.h"

#include "bridge/main_loop.h"
#include "bridge/start.h"
#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/fakes/clock.h"

BridgeFixture::BridgeFixture() {
  SetTheConnector(&link.connector);
  fake_sockets::Reset();
  one_thread::TakeStarted();
  game::forget_link();
  game::forget_hidden_patch();
  ForgetPasses();
}

void BridgeFixture::Connect() {
  link.connector.EnsureConnected(kBridgePort);  // unless a pass has asked for it
  link.EndAttempt(*one_thread::TakeStarted().at(0), platform::ConnectOutcome::Connected);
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
  link.app->Push("{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) + rest + "}" + '\0');
  link.receiver->Step();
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
  Texts texts = link.app ? link.app->TakeSends() : Texts();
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

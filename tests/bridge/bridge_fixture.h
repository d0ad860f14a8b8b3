// A fixture that runs the worker's passes with an in-memory host. The test plays the app, moves the clock and reads the
// log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/main_loop.h"
#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "standin/duskhollow/world.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/sockets.h"
#include "tests/game/logged_lines.h"

using Texts = std::vector<std::string>;

class BridgeFixture : public testing::Test {
 protected:
  // Resets the bridge to its state at load, with a connector but no connection.
  BridgeFixture() {
    theConnector = &link.connector;
    fake_sockets::Reset();
    one_thread::TakeStarted();
    game::forget_link();
    game::forget_hidden_patch();
    ForgetPasses();
  }

  // Connects the app without running a pass.
  void Connect() {
    link.connector.EnsureConnected(kBridgePort);  // starts an attempt unless a pass has done so
    link.EndAttempt(*one_thread::TakeStarted().at(0), platform::ConnectOutcome::Connected);
  }

  // Runs a pass `milliseconds` after the last one.
  static void Pass(std::int64_t milliseconds = 100) {
    fake_clock::Advance(milliseconds);
    RunPass();
  }

  // Runs two passes 2 s apart, so that a ready player settles and effects can start. Discards all messages and log
  // lines so far.
  void Settle() {
    Pass();
    ReceivedInPass(2000);
    log.Take();
  }

  void Play() {
    Connect();
    Settle();
  }

  // Sends a request as the app. It is queued on return.
  void Start(std::uint32_t id, const std::string& code, std::int32_t duration = 0) {
    Request(id, 1, ",\"code\":\"" + code + "\",\"duration\":" + std::to_string(duration));
  }
  void Stop(std::uint32_t id, const std::string& code) { Request(id, 2, ",\"code\":\"" + code + "\""); }
  void AskForState(std::uint32_t id) { Request(id, 253, ""); }

  // Runs a pass. Returns the messages that the app has received since the last call, without their 0 bytes.
  Texts ReceivedInPass(std::int64_t milliseconds = 100) {
    Pass(milliseconds);
    Texts texts = link.app ? link.app->TakeSends() : Texts();
    for (std::string& text : texts) {
      text.pop_back();
    }
    return texts;
  }

  // Runs a pass. Returns the player's width at the moment of each send.
  std::vector<float> ScalesAtSendsOfPass() {
    std::vector<float> scales;
    link.app->AfterSends([&] { scales.push_back(Scale()); });
    Pass();
    link.app->AfterSends({});
    return scales;
  }

  // Runs a pass. Returns the lines logged since log.Take() was last called.
  Texts LoggedInPass() {
    Pass();
    return log.Take();
  }

  // The player's width. The effect "giant" doubles it. Undoing the effect sets it to 1.
  float& Scale() const { return world->As<float>("scale"); }

  std::optional<standin::World> world{std::in_place};
  LoggedLines log;

 private:
  void Request(std::uint32_t id, int type, const std::string& rest) {
    link.app->Push("{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) + rest + "}" + '\0');
    link.receiver->Step();
  }

  AppLink link{NewConnector(), {}, {}, {}};
};

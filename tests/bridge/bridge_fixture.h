// The worker with everything around it: a host in memory, an app that the test plays, a clock that it moves, the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/duskhollow/world.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/sockets.h"
#include "tests/game/logged_lines.h"
#include "tests/simulation/app_link.h"

using Texts = std::vector<std::string>;

class BridgeFixture : public testing::Test {
 protected:
  // Everything as at load, but that there is a connector.
  BridgeFixture();

  // Connects the app, without a pass. There must be no connection.
  void Connect();

  // Makes a pass `milliseconds` after the one before.
  static void Pass(std::int64_t milliseconds = 100);
  // Makes passes until a player who is ready has settled, and forgets what was sent and logged.
  void Settle();
  // Connects the app, and lets the player settle.
  void Play();

  // Have the app send a request; they return when it is queued.
  void Start(std::uint32_t id, std::string_view code, std::int32_t duration = 0);
  void Stop(std::uint32_t id, std::string_view code);
  void AskForState(std::uint32_t id);

  // What the app has received since the last ask, without the ending 0 bytes.
  Texts Received();
  // A pass, and what the app has received then.
  Texts ReceivedInPass(std::int64_t milliseconds = 100);
  // A pass, and what was logged in it.
  Texts LoggedInPass(std::int64_t milliseconds = 100);

  // The player's width, which "giant" doubles and its undo makes 1.
  float& Scale() const { return world->As<float>("scale"); }

  std::optional<standin::World> world{std::in_place};
  LoggedLines log;
  AppLink link{NewConnector(), {}, {}, {}};

 private:
  void Request(std::uint32_t id, int type, const std::string& rest);
};

// A connector whose app, clock, tasks and settings the test controls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/connector/new_connector.h"
#include "tests/connector/settings.h"
#include "tests/fakes/app_link.h"
#include "tests/game/logged_lines.h"

using Lines = std::vector<std::string>;

class ConnectorFixture : public testing::Test {
 protected:
  ConnectorFixture() {
    fake_settings::inForce = {};
    fake_sockets::Reset();
    one_thread::TakeStarted();
  }

  // Starts a connection attempt, as a pass would, and ends it with `answer`.
  void Attempt(platform::ConnectOutcome answer = platform::ConnectOutcome::Connected) {
    connector.EnsureConnected("33942");
    link.EndAttempt(*one_thread::TakeStarted().at(0), answer);
  }

  void Receive(std::string_view bytes) {
    link.app->Push(bytes);
    link.receiver->Step();
  }

  // Expects that exactly `texts` were sent since the last call, each followed by a 0 byte.
  void ExpectSent(const Lines& texts) {
    Lines sends = link.app->TakeSends();
    for (std::string& text : sends) {
      EXPECT_EQ(text.back(), '\0');
      text.pop_back();
    }
    EXPECT_EQ(sends, texts);
  }

  LoggedLines log;
  AppLink link{NewConnector(), {}, {}, {}};
  Connector& connector = link.connector;
};

// A connector whose app, clock, tasks and settings are the test's.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "tests/connector/new_connector.h"
#include "tests/connector/settings.h"
#include "tests/fakes/app_link.h"
#include "tests/fakes/sockets.h"
#include "tests/game/logged_lines.h"

class ConnectorFixture : public testing::Test {
 protected:
  ConnectorFixture() {
    fake_settings::inForce = {};
    fake_sockets::Reset();
    one_thread::TakeStarted();
  }

  // Makes a pass that begins an attempt to connect, which ends in this way.
  void Attempt(platform::ConnectOutcome answer) {
    connector.EnsureConnected(kPort);
    link.EndAttempt(*one_thread::TakeStarted().at(0), answer);
  }

  // Lets the app send `bytes`, which are then dealt with.
  void Deliver(std::string_view bytes) {
    link.app->Push(bytes);
    link.receiver->Step();
  }

  static constexpr char kPort[] = "33942";

  LoggedLines log;
  AppLink link{NewConnector(), {}, {}, {}};
  Connector& connector = link.connector;
};

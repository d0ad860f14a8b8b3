// A connector whose app, clock, log and settings are the test's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connector/connector.h"
#include "tests/connector/fake_support.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/sockets.h"

class ConnectorFixture : public testing::Test {
 protected:
  ConnectorFixture();
  // Closes the app's ends, waits until the receive tasks have let go of theirs, and empties the tables: nothing is
  // logged into the next test.
  ~ConnectorFixture() override;

  // Has the app accept from now on, and makes the worker's passes until there is a new connection.
  fake_sockets::Peer Connect();

  // The app's end of the next connection, once the receive task waits for its bytes: the connection is up then.
  fake_sockets::Peer TakePeer();

  // Makes the worker's passes until one begins one more attempt to connect.
  void PassUntilAttempt();

  // Waits until the timer task of every connector so far is asleep.
  static void AwaitTimers();

  // Lets the app send `bytes`, and returns when they have been dealt with.
  static void Deliver(fake_sockets::Peer& peer, std::string_view bytes);

  // Takes the next command; null when there is none.
  std::shared_ptr<const Command> Pop();

  // The texts of the log's lines so far.
  static std::vector<std::u16string> LogTexts();
  // How many of them are `text`.
  static int CountInLog(std::u16string_view text);

  Connector& connector = NewConnector();

 private:
  std::vector<fake_sockets::Peer> peers;
  std::vector<std::uint32_t> popped;
};

inline constexpr char kPort[] = "33942";

// The connector, whose tasks a test steps, and the app at the other end.
#pragma once

#include <memory>

#include "connector/connector.h"
#include "tests/fakes/one_thread.h"
#include "tests/fakes/sockets.h"

struct AppLink {
  // Resets to the state at load, but with the app connected and one step of the timer task made. Moves the clock.
  void Reset();
  // Ends an attempt to connect. A connection starts a receive task, and the first one the timer task.
  void EndAttempt(one_thread::Task& attempt, platform::ConnectOutcome answer);

  Connector& connector;
  std::shared_ptr<fake_sockets::Peer> app;  // null while there is no connection
  std::shared_ptr<one_thread::Task> receiver;
  std::shared_ptr<one_thread::Task> timer;
};

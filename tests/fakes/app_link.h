// The connector, whose tasks make a step when they are told to, and the app at the other end.
#pragma once

#include <memory>

#include "connector/connector.h"
#include "tests/fakes/one_thread.h"
#include "tests/fakes/sockets.h"

struct AppLink {
  // As at load, but that the app is connected and the timer task has just looked. Moves the clock.
  void Reset();
  // Has an attempt to connect end. With a connection comes a receive task, and with the first of them the timer task.
  void EndAttempt(one_thread::Task& attempt, platform::ConnectOutcome answer);

  Connector& connector;
  std::shared_ptr<fake_sockets::Peer> app;  // null while there is no connection
  std::shared_ptr<one_thread::Task> receiver;
  std::shared_ptr<one_thread::Task> timer;
};

// A connector and the app at the other end. The test runs the connector's tasks step by step.
#pragma once

#include <memory>

#include "connector/connector.h"
#include "tests/fakes/one_thread.h"
#include "tests/fakes/sockets.h"

struct AppLink {
  // Ends a connection attempt with `answer`. A new connection sets `app` and `receiver`; the first also sets `timer`.
  void EndAttempt(one_thread::Task& attempt, platform::ConnectOutcome answer);

  Connector& connector;
  std::shared_ptr<fake_sockets::Peer> app;  // the newest connection; null before the first or if a test has reset it
  std::shared_ptr<one_thread::Task> receiver;
  std::shared_ptr<one_thread::Task> timer;
};

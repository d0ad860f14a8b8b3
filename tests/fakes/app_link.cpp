#include "tests/fakes/app_link.h"

#include <stdexcept>

void AppLink::EndAttempt(one_thread::Task& attempt, platform::ConnectOutcome answer) {
  fake_sockets::answer = answer;
  if (attempt.Step()) {
    throw std::runtime_error("an attempt to connect has not ended");
  }
  const auto started = one_thread::TakeStarted();
  if (answer == platform::ConnectOutcome::Connected) {
    app = fake_sockets::TakePeer();
  }
  if (!started.empty()) {
    receiver = started.at(0);
    timer = timer ? timer : started.at(1);
  }
}

#include "tests/fakes/app_link.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bridge/the_connector.h"
#include "platform/clock.h"
#include "tests/fakes/clock.h"

using platform::ConnectOutcome;

void AppLink::Reset() {
  constexpr std::int64_t kMillisecond = 1'000'000;
  constexpr std::int64_t kRetryDelay = 2000 * kMillisecond;
  constexpr std::int64_t kLongestWait = 16'000 * kMillisecond;  // of a request
  for (const auto& left : one_thread::TakeStarted()) {
    EndAttempt(*left, ConnectOutcome::Connected);
  }
  const std::int64_t wholeMs = (platform::SteadyNanoseconds() + kMillisecond - 1) / kMillisecond * kMillisecond;
  fake_clock::Set(wholeMs + kRetryDelay);
  if (!app) {
    connector.EnsureConnected(kBridgePort);
    EndAttempt(*one_thread::TakeStarted().at(0), ConnectOutcome::Connected);
  }
  app->Push({"\0", 1});  // ends what an earlier history has left
  receiver->Step();
  while (const auto left = connector.PopCommand()) {
    connector.ForgetCommand(left->id);
  }
  std::uint32_t asked = 0;
  static_cast<void>(connector.TakeStateRequest(asked));
  fake_clock::Set(wholeMs + kRetryDelay + kLongestWait);
  timer->Step();
  app->TakeSends();
}

void AppLink::EndAttempt(one_thread::Task& attempt, ConnectOutcome answer) {
  fake_sockets::AnswerConnects(answer);
  if (attempt.Step()) {
    throw std::runtime_error("an attempt to connect goes on when it has ended");
  }
  const std::vector<std::shared_ptr<one_thread::Task>> started = one_thread::TakeStarted();
  if (answer != ConnectOutcome::Connected) {
    return;
  }
  app = fake_sockets::TakePeer();
  receiver = started.at(0);
  if (!timer) {
    timer = started.at(1);
  }
}

#include "tests/fakes/app_link.h"

#include <stdexcept>

#include "bridge/the_connector.h"
#include "platform/clock.h"
#include "tests/fakes/clock.h"

using platform::ConnectOutcome;

void AppLink::Reset() {
  constexpr std::int64_t kMillisecond = platform::kNanosecondsPerMillisecond;
  for (const auto& attempt : one_thread::TakeStarted()) {
    EndAttempt(*attempt, ConnectOutcome::Connected);
  }
  const std::int64_t wholeMs = (fake_clock::now + kMillisecond - 1) / kMillisecond * kMillisecond;
  fake_clock::Set(wholeMs + 2'000 * kMillisecond);  // makes the next attempt due
  if (!app) {
    connector.EnsureConnected(kBridgePort);
    EndAttempt(*one_thread::TakeStarted().at(0), ConnectOutcome::Connected);
  }
  app->Push({"\0", 1});  // ends an incomplete message
  receiver->Step();
  while (const auto left = connector.PopCommand()) {
    connector.ForgetCommand(left->id);
  }
  std::uint32_t asked = 0;
  static_cast<void>(connector.TakeStateRequest(asked));
  fake_clock::Advance(16'000);  // makes the start requests in flight expire
  timer->Step();
  app->TakeSends();
}

void AppLink::EndAttempt(one_thread::Task& attempt, ConnectOutcome answer) {
  fake_sockets::answer = answer;
  if (attempt.Step()) {
    throw std::runtime_error("an attempt to connect has not ended");
  }
  const auto started = one_thread::TakeStarted();
  if (answer == ConnectOutcome::Connected) {
    app = fake_sockets::TakePeer();
  }
  if (!started.empty()) {
    receiver = started.at(0);
    timer = timer ? timer : started.at(1);
  }
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/connector/connector_fixture.h"
#include "tests/fakes/clock.h"

namespace {

using Lines = std::vector<std::string>;
using fake_sockets::Peer;
using platform::ConnectOutcome;

constexpr char kConnecting[] = "[WARN] [Kestrune] Connecting to Kestrune...";
constexpr char kConnected[] = "[WARN] [Kestrune] Connected to Kestrune";

// When attempts are made, the simulation covers.
class Connection : public ConnectorFixture {};

TEST_F(Connection, ComesUpWhenTheAttemptHasEnded) {
  connector.EnsureConnected(kPort);
  const auto attempt = one_thread::TakeStarted().at(0);
  connector.EnsureConnected(kPort);
  EXPECT_TRUE(one_thread::TakeStarted().empty()) << "one is under way";
  EXPECT_FALSE(connector.IsConnected());
  link.EndAttempt(*attempt, ConnectOutcome::Connected);
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(link.app->sendLimitMs, 15'000U) << "an app that does not read must not hold the worker for ever";
  EXPECT_EQ(log.Take(), (Lines{kConnecting, "", kConnected, ""}));
}

TEST_F(Connection, SurvivesAPackNameThatIsNotUtf8) {
  fake_settings::inForce.packName = "\xff";
  Attempt(ConnectOutcome::Refused);
  EXPECT_EQ(log.Take(), (Lines{kConnecting, "", "[VERB] Connect error: bad conversion", ""}));
  EXPECT_FALSE(connector.IsConnected());
  fake_clock::Advance(2000);
  Attempt(ConnectOutcome::Connected);
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, NamesTheAppThatStoppedReading) {
  const std::string stopped = "[WARN] [Kestrune] The app stopped reading: nothing could be sent for 15 s";
  for (const bool logged : {true, false}) {
    fake_settings::inForce.logConnectionEvents = logged;
    Attempt(ConnectOutcome::Connected);
    log.Take();
    link.app->stopsReading = true;
    connector.Respond(1, EffectStatus::Success, "");
    connector.Respond(2, EffectStatus::Success, "");
    link.receiver->Step();
    link.receiver->Step();
    Lines lines = log.Take();
    std::erase_if(lines, [](const std::string& line) { return line.find("Sending Response") != std::string::npos; });
    EXPECT_EQ(lines, logged ? (Lines{stopped, "[WARN] [Kestrune] TCP disconnected (recv failed) \x14 will retry", ""})
                            : Lines{});
    EXPECT_EQ(link.app->TakeSends(), Lines{}) << "a message in pieces would follow";
  }
}

TEST_F(Connection, WaitsWhenATaskCannotBeStarted) {
  const Lines failed = {kConnecting, "", "[VERB] Connect error: " + std::string(one_thread::OutOfThreads().what()), ""};
  const auto attemptWithoutThreads = [this] {
    one_thread::outOfThreads = true;
    connector.EnsureConnected(kPort);
  };
  const auto attemptWithOneThread = [this] {
    connector.EnsureConnected(kPort);
    const auto attempt = one_thread::TakeStarted().at(0);
    one_thread::outOfThreads = true;
    fake_sockets::AnswerConnects(ConnectOutcome::Connected);
    attempt->Step();
  };
  attemptWithoutThreads();
  EXPECT_EQ(log.Take(), failed);
  for (int ms = 0; ms < 2000; ms += 100) {
    connector.EnsureConnected(kPort);
    EXPECT_EQ(log.Take(), Lines{}) << ms << " ms after the failure";
    fake_clock::Advance(100);
  }
  one_thread::outOfThreads = false;
  attemptWithOneThread();
  EXPECT_EQ(log.Take(), (Lines{kConnecting, "", kConnected, "", failed[2], ""}));
  EXPECT_FALSE(connector.IsConnected());
  fake_clock::Advance(1999);
  connector.EnsureConnected(kPort);
  EXPECT_EQ(log.Take(), Lines{});
  fake_clock::Advance(1);
  one_thread::outOfThreads = false;
  Attempt(ConnectOutcome::Connected);
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, IsMadeAnewOnThePassAfterItsLoss) {
  struct {
    const char* reason;
    void (*loss)(Peer& app);
  } const cases[] = {
      {"connection closed", [](Peer& app) { app.Close(); }},
      {"recv failed", [](Peer& app) { app.Break(); }},
      {"recv thread stopped",
       [](Peer& app) {
         fake_settings::throws = true;
         app.Push("{}");
       }},
  };
  Attempt(ConnectOutcome::Connected);
  for (const auto& [reason, loss] : cases) {
    log.Take();
    const auto lost = link.app;
    loss(*lost);
    try {
      link.receiver->Step();
      link.receiver->Step();
    } catch (int) {
      fake_settings::throws = false;
    }
    Attempt(ConnectOutcome::Connected);
    EXPECT_TRUE(lost->broken) << "who still waits to send on it must return";
    EXPECT_EQ(log.Take(), (Lines{std::string("[WARN] [Kestrune] TCP disconnected (") + reason + ") \x14 will retry", "",
                                 kConnecting, "", kConnected, ""}));
  }
  Deliver(R"({"type":240,"id":3})");
  EXPECT_EQ(link.app->TakeSends(), Lines{std::string(R"({"id":3,"type":241,"status":0})") + '\0'});
}

TEST_F(Connection, IsReceivedOnByATaskThatWasBusyWithTheOneBefore) {
  Attempt(ConnectOutcome::Connected);
  link.app->Close();
  EXPECT_TRUE(link.receiver->Step()) << "it has yet to notice that there is no connection";
  connector.EnsureConnected(kPort);
  one_thread::TakeStarted().at(0)->Step();
  EXPECT_TRUE(one_thread::TakeStarted().empty()) << "two tasks would receive";
}

TEST_F(Connection, GivesUpStartRequestsThatWaitLongerThanFifteenSeconds) {
  Attempt(ConnectOutcome::Connected);
  Deliver(R"({"id":1,"type":2,"code":"giant"}{"id":2,"type":1,"code":"giant"})");
  fake_clock::Advance(15'000);
  link.timer->Step();
  EXPECT_EQ(fake_clock::LastSleepMs(), 500U);
  EXPECT_EQ(link.app->TakeSends(), Lines{});
  fake_clock::Advance(1);
  link.timer->Step();
  EXPECT_EQ(link.app->TakeSends(), Lines{std::string(R"({"id":2, "status":1})") + '\0'});
  EXPECT_EQ(connector.PendingCount(), 1);
  EXPECT_EQ(connector.ElapsedMs(), 15'001);
}

TEST_F(Connection, KeepsWhatWaitsThroughItsLoss) {
  Attempt(ConnectOutcome::Connected);
  Deliver(R"({"id":1,"type":0}{"id":2,"type":1}{"id":8,"type":253})");
  ASSERT_EQ(connector.PopCommand()->id, 1U);
  link.app->Close();
  link.receiver->Step();
  link.receiver->Step();
  Attempt(ConnectOutcome::Connected);
  std::uint32_t asked = 0;
  EXPECT_TRUE(connector.TakeStateRequest(asked));
  EXPECT_EQ(asked, 8U);
  EXPECT_EQ(connector.PendingCount(), 1);
  fake_clock::Advance(15'001);
  link.timer->Step();
  const auto givenUp = [](char id) { return std::string("{\"id\":") + id + ", \"status\":1}" + '\0'; };
  EXPECT_EQ(link.app->TakeSends(), (Lines{givenUp('2'), givenUp('1')})) << "what the worker has not settled as well";
  link.timer->Step();
  EXPECT_EQ(link.app->TakeSends(), Lines{}) << "once each";
  EXPECT_EQ(connector.PopCommand(), nullptr);
}

}  // namespace

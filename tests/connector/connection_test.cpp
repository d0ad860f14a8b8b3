#include "tests/connector/connector_fixture.h"
#include "tests/fakes/clock.h"

namespace {

using fake_sockets::Peer;
using platform::ConnectOutcome;

constexpr char kConnecting[] = "[WARN] [Kestrune] Connecting to Kestrune...";
constexpr char kConnected[] = "[WARN] [Kestrune] Connected to Kestrune";

std::string Lost(const char* reason) {
  return std::string("[WARN] [Kestrune] TCP disconnected (") + reason + ") \x14 will retry";
}

// tests/simulation covers the wait after a refused attempt.
using Connection = ConnectorFixture;

TEST_F(Connection, ConnectsWhenTheAttemptEnds) {
  connector.EnsureConnected("33942");
  const auto attempt = one_thread::TakeStarted().at(0);
  connector.EnsureConnected("33942");
  EXPECT_TRUE(one_thread::TakeStarted().empty()) << "one is under way";
  EXPECT_FALSE(connector.IsConnected());
  link.EndAttempt(*attempt, ConnectOutcome::Connected);
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(link.app->sendLimitMs, 15'000U) << "an app that does not read must not block the worker forever";
  EXPECT_EQ(log.Take(), (Lines{kConnecting, "", kConnected, ""}));
}

TEST_F(Connection, RetriesWithAPackNameThatIsNotUtf8) {
  fake_settings::inForce.packName = "\xff";
  Attempt(ConnectOutcome::Refused);
  EXPECT_EQ(log.Take(), (Lines{kConnecting, "", "[VERB] Connect error: bad conversion", ""}));
  fake_clock::Advance(2000);
  Attempt();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, LogsWhenTheAppStopsReading) {
  fake_settings::inForce.logTcpMessages = false;
  const Lines lines = {"[WARN] [Kestrune] The app stopped reading: nothing could be sent for 15 s", Lost("recv failed"),
                       ""};
  for (const bool logged : {true, false}) {
    fake_settings::inForce.logConnectionEvents = logged;
    Attempt();
    log.Take();
    link.app->stopsReading = true;
    connector.Respond(1, EffectStatus::Success, "");
    link.app->stopsReading = false;
    connector.Respond(2, EffectStatus::Success, "");
    link.receiver->Step();
    link.receiver->Step();
    EXPECT_EQ(log.Take(), logged ? lines : Lines{});
    ExpectSent({});  // a message sent after a truncated one would be corrupt
  }
}

TEST_F(Connection, RetriesTwoSecondsAfterATaskCannotStart) {
  const std::string error = "[VERB] Connect error: " + std::string(one_thread::OutOfThreads().what());
  const auto expectWait = [this](const Lines& lines) {
    EXPECT_EQ(log.Take(), lines);
    EXPECT_FALSE(connector.IsConnected());
    fake_clock::Advance(1999);
    connector.EnsureConnected("33942");
    EXPECT_EQ(log.Take(), Lines{});
    fake_clock::Advance(1);
    one_thread::outOfThreads = false;
  };
  one_thread::outOfThreads = true;
  connector.EnsureConnected("33942");
  expectWait({kConnecting, "", error, ""});
  // The attempt's task can be started, but the connection's tasks can't.
  connector.EnsureConnected("33942");
  one_thread::outOfThreads = true;
  fake_sockets::AnswerConnects(ConnectOutcome::Connected);
  one_thread::TakeStarted().at(0)->Step();
  expectWait({kConnecting, "", kConnected, "", error, ""});
  Attempt();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, ReconnectsInThePassAfterALoss) {
  struct {
    const char* reason;
    void (*lose)(Peer& app);
  } const cases[] = {
      {"connection closed", [](Peer& app) { app.Close(); }},
      {"recv failed", [](Peer& app) { app.Break(); }},
      {"recv thread stopped",
       [](Peer& app) {
         fake_settings::throws = true;
         app.Push("{}");
       }},
  };
  Attempt();
  for (const auto& [reason, lose] : cases) {
    log.Take();
    const auto lost = link.app;
    lose(*lost);
    try {
      link.receiver->Step();
      link.receiver->Step();
    } catch (int) {
      fake_settings::throws = false;
    }
    Attempt();
    EXPECT_TRUE(lost->broken) << "a thread that waits to send must return";
    EXPECT_EQ(log.Take(), (Lines{Lost(reason), "", kConnecting, "", kConnected, ""}));
  }
  Receive(R"({"type":240,"id":3})");
  ExpectSent({R"({"id":3,"type":241,"status":0})"});
}

TEST_F(Connection, KeepsTheReceiveTaskThatStillRuns) {
  Attempt();
  link.app->Close();
  EXPECT_TRUE(link.receiver->Step()) << "it has yet to notice that there is no connection";
  connector.EnsureConnected("33942");
  one_thread::TakeStarted().at(0)->Step();
  EXPECT_TRUE(one_thread::TakeStarted().empty()) << "two tasks would receive";
}

TEST_F(Connection, KeepsRequestsForFifteenSecondsAcrossALoss) {
  Attempt();
  Receive(R"({"id":1,"type":1}{"id":2,"type":1}{"id":3,"type":2}{"id":8,"type":253})");
  ASSERT_EQ(connector.PopCommand()->id, 1U);
  link.app->Close();
  link.receiver->Step();
  link.receiver->Step();
  Attempt();
  std::uint32_t asked = 0;
  EXPECT_TRUE(connector.TakeStateRequest(asked));
  EXPECT_EQ(asked, 8U);
  fake_clock::Advance(15'000);
  link.timer->Step();
  EXPECT_EQ(fake_clock::lastSleepMs, 500U);
  ExpectSent({});
  fake_clock::Advance(1);
  link.timer->Step();
  ExpectSent({R"({"id":2, "status":1})", R"({"id":1, "status":1})"});  // request 1 expires too, although in flight
  link.timer->Step();
  ExpectSent({});
  EXPECT_EQ(connector.PendingCount(), 1) << "a request to stop never expires";
  EXPECT_EQ(connector.ElapsedMs(), 15'001);
}

}  // namespace

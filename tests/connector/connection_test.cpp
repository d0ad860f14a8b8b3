#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "tests/connector/connector_fixture.h"

namespace {

using fake_sockets::Peer;
using platform::ConnectOutcome;

constexpr char16_t kConnecting[] = u"[Kestrune] Connecting to Kestrune...\n";
constexpr char16_t kConnected[] = u"[Kestrune] Connected to Kestrune\n";
constexpr char16_t kRefused[] = u"[Kestrune] TCP connect failed (is Kestrune running with Duskhollow pack loaded?)\n";
constexpr char16_t kClosed[] = u"[Kestrune] TCP disconnected (connection closed) \u2014 will retry\n";

class Connection : public ConnectorFixture {
 protected:
  // More passes than an attempt that is due takes to begin.
  void MakeManyPasses() {
    for (int pass = 0; pass < 50; ++pass) {
      connector.EnsureConnected(kPort);
      std::this_thread::yield();
    }
  }
};

TEST_F(Connection, ComesUpWithTheFirstPass) {
  fake_sockets::AnswerConnects(ConnectOutcome::Connected);
  EXPECT_FALSE(connector.IsConnected());
  connector.EnsureConnected(kPort);
  EXPECT_EQ(TakePeer().SendLimitMs(), 15'000u) << "an app that does not read must not hold the worker for ever";
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
  MakeManyPasses();
  EXPECT_EQ(fake_sockets::Attempts(), 1);
  const std::vector<fake_support::LogLine> expected = {{LogLevel::Warn, kConnecting}, {LogLevel::Warn, kConnected}};
  EXPECT_EQ(fake_support::Lines(), expected);
}

TEST_F(Connection, IsNotThereWhileAnAttemptIsUnderWay) {
  fake_sockets::AnswerConnects(ConnectOutcome::Connected);
  fake_sockets::HoldConnects();
  connector.EnsureConnected(kPort);
  fake_sockets::AwaitAttempts(1);
  MakeManyPasses();
  EXPECT_FALSE(connector.IsConnected());
  EXPECT_EQ(fake_sockets::Attempts(), 1);
  EXPECT_EQ(CountInLog(kConnecting), 1);
  fake_sockets::ReleaseConnects();
  TakePeer();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, IsTriedAgainTwoSecondsAfterARefusal) {
  const std::int64_t refusedAt = platform::SteadyNanoseconds();
  connector.EnsureConnected(kPort);
  fake_support::AwaitLine(kRefused);
  fake_clock::Set(refusedAt + 1'999'999'999);
  MakeManyPasses();
  EXPECT_EQ(fake_sockets::Attempts(), 1);
  fake_clock::Set(refusedAt + 2'000'000'000);
  PassUntilAttempt();
  fake_support::AwaitLine(kRefused, 2);
  EXPECT_EQ(LogTexts(), (std::vector<std::u16string>{kConnecting, kRefused, kConnecting, kRefused}));
  EXPECT_FALSE(connector.IsConnected());
}

TEST_F(Connection, IsTriedAgainAtOnceWhenTheAppWasNotReached) {
  for (const ConnectOutcome outcome : {ConnectOutcome::NotResolved, ConnectOutcome::NoSocket}) {
    fake_sockets::AnswerConnects(outcome);
    PassUntilAttempt();
    PassUntilAttempt();
  }
  EXPECT_EQ(LogTexts(), std::vector<std::u16string>(4, kConnecting));
}

TEST_F(Connection, IsMadeAnewOnThePassAfterItsLoss) {
  struct {
    void (Peer::*loss)();
    const char16_t* line;
  } const cases[] = {
      {&Peer::Close, kClosed},
      {&Peer::Break, u"[Kestrune] TCP disconnected (recv failed) \u2014 will retry\n"},
  };
  Peer peer = Connect();
  for (const auto& c : cases) {
    (peer.*c.loss)();
    fake_support::AwaitLine(c.line);
    EXPECT_FALSE(connector.IsConnected());
    connector.EnsureConnected(kPort);
    Peer next = TakePeer();
    EXPECT_TRUE(connector.IsConnected());
    peer.AwaitHandleClosed();
    EXPECT_EQ(CountInLog(c.line), 1);
    peer = next;
  }
}

TEST_F(Connection, IsMadeAnewWhenItsTaskHasStopped) {
  Peer peer = Connect();
  fake_support::ThrowFromNextTrafficSetting();
  peer.Push("{}");
  PassUntilAttempt();
  Peer next = TakePeer();
  peer.AwaitHandleClosed();
  EXPECT_EQ(CountInLog(u"[Kestrune] TCP disconnected (recv thread stopped) \u2014 will retry\n"), 1);
  next.Push(R"({"type":240,"id":3})");
  EXPECT_EQ(next.AwaitSend(), std::string(R"({"id":3,"type":241,"status":0})") + '\0');
}

TEST_F(Connection, IsNotHurtByATaskStillBusyWithTheLastOne) {
  Peer peer = Connect();
  fake_support::HoldLine(kClosed);
  peer.Close();
  fake_support::AwaitLine(kClosed);
  PassUntilAttempt();
  while (!connector.IsConnected()) {
    std::this_thread::yield();
  }
  fake_support::ReleaseLine();
  TakePeer();
  peer.AwaitHandleClosed();
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(CountInLog(kClosed), 1);
  EXPECT_EQ(fake_sockets::OpenHandles(), 1);
}

TEST_F(Connection, GoesOnWhenThereIsNothingToReceiveYet) {
  Peer peer = Connect();
  peer.StallOnce();
  peer.AwaitDrained();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, CompletesAMessageThatTheLastOneCutOff) {
  Peer peer = Connect();
  Deliver(peer, R"({"type":240,"id":)");
  peer.Close();
  Peer next = Connect();
  next.Push("5}");
  EXPECT_EQ(next.AwaitSend(), std::string(R"({"id":5,"type":241,"status":0})") + '\0');
}

TEST_F(Connection, NamesThePackOfTheSettings) {
  BridgeSettings settings;
  settings.packName = "Caf\xc3\xa9";
  fake_support::SetSettings(settings);
  connector.EnsureConnected(kPort);
  fake_support::AwaitLine(u"[Kestrune] TCP connect failed (is Kestrune running with Caf\u00e9 pack loaded?)\n");
}

TEST_F(Connection, SurvivesAPackNameThatIsNotUtf8) {
  BridgeSettings settings;
  settings.packName = "\xff";
  fake_support::SetSettings(settings);
  connector.EnsureConnected(kPort);
  fake_support::AwaitLine(u"Connect error: bad conversion\n");
  EXPECT_EQ(fake_support::Lines().back().level, LogLevel::Verb);
  MakeManyPasses();
  EXPECT_EQ(fake_sockets::Attempts(), 1);
  fake_clock::Advance(2000);
  Connect();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, IsSilentWhenTheSettingsAskForIt) {
  BridgeSettings settings;
  settings.logConnectionEvents = false;
  fake_support::SetSettings(settings);
  connector.EnsureConnected(kPort);
  fake_sockets::AwaitAttempts(1);
  fake_sockets::AnswerConnects(ConnectOutcome::Connected);
  while (fake_sockets::Attempts() == 1) {
    fake_clock::Advance(2000);
    connector.EnsureConnected(kPort);
  }
  Peer peer = TakePeer();
  peer.Close();
  peer.AwaitHandleClosed();
  EXPECT_EQ(LogTexts(), std::vector<std::u16string>{});
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/connector/connector_fixture.h"

namespace {

using fake_sockets::Peer;
using fake_support::LogLine;
using platform::ConnectOutcome;

constexpr char16_t kConnecting[] = u"[Kestrune] Connecting to Kestrune...\n";
constexpr char16_t kConnected[] = u"[Kestrune] Connected to Kestrune\n";

class Connection : public ConnectorFixture {
 protected:
  static void NameThePack(const char* name) {
    BridgeSettings settings;
    settings.packName = name;
    fake_support::SetSettings(settings);
  }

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
  fake_sockets::HoldConnects();
  EXPECT_FALSE(connector.IsConnected());
  connector.EnsureConnected(kPort);
  fake_sockets::AwaitAttempts(1);
  MakeManyPasses();
  EXPECT_FALSE(connector.IsConnected()) << "the attempt is under way";
  fake_sockets::ReleaseConnects();
  EXPECT_EQ(TakePeer().SendLimitMs(), 15'000U) << "an app that does not read must not hold the worker for ever";
  EXPECT_TRUE(connector.IsConnected());
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
  MakeManyPasses();
  EXPECT_EQ(fake_sockets::Attempts(), 1);
  EXPECT_EQ(fake_support::Lines(), (std::vector<LogLine>{{LogLevel::Warn, kConnecting}, {LogLevel::Warn, kConnected}}));
}

TEST_F(Connection, IsRefusedWithAHint) {
  constexpr char16_t kRefused[] = u"[Kestrune] TCP connect failed (is Kestrune running with Caf\u00e9 pack loaded?)\n";
  NameThePack("Caf\xc3\xa9");
  connector.EnsureConnected(kPort);
  fake_support::AwaitLine(kRefused);
  EXPECT_EQ(LogTexts(), (std::vector<std::u16string>{kConnecting, kRefused}));
  EXPECT_FALSE(connector.IsConnected());
}

TEST_F(Connection, SurvivesAPackNameThatIsNotUtf8) {
  NameThePack("\xff");
  connector.EnsureConnected(kPort);
  fake_support::AwaitLine(u"Connect error: bad conversion\n");
  EXPECT_EQ(fake_support::Lines().back().level, LogLevel::Verb);
  fake_clock::Advance(2000);
  Connect();
  EXPECT_TRUE(connector.IsConnected());
}

TEST_F(Connection, IsMadeAnewOnThePassAfterItsLoss) {
  struct {
    void (*loss)(Peer& peer);
    const char16_t* line;
  } const cases[] = {
      {[](Peer& peer) { peer.Close(); }, u"[Kestrune] TCP disconnected (connection closed) \u2014 will retry\n"},
      {[](Peer& peer) { peer.Break(); }, u"[Kestrune] TCP disconnected (recv failed) \u2014 will retry\n"},
      {[](Peer& peer) {
         fake_support::ThrowFromNextTrafficSetting();
         peer.Push("{}");
       },
       u"[Kestrune] TCP disconnected (recv thread stopped) \u2014 will retry\n"},
  };
  Peer peer = Connect();
  for (const auto& c : cases) {
    c.loss(peer);
    PassUntilAttempt();
    Peer next = TakePeer();
    EXPECT_TRUE(connector.IsConnected());
    peer.AwaitHandleClosed();
    EXPECT_EQ(CountInLog(c.line), 1);
    peer = next;
  }
  peer.Push(R"({"type":240,"id":3})");
  EXPECT_EQ(peer.AwaitSend(), std::string(R"({"id":3,"type":241,"status":0})") + '\0');
}

}  // namespace

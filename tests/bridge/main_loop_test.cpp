#include "bridge/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "game/spawning.h"
#include "overlay/overlay.h"
#include "tests/bridge/bridge_fixture.h"
#include "tests/fakes/clock.h"

namespace {

class MainLoop : public BridgeFixture {
 protected:
  static std::string Update(std::uint32_t requestId, GameState state) {
    return GameUpdateText(requestId, static_cast<std::int32_t>(state));
  }
  static std::string Success(std::uint32_t id) { return ResponseText(id, 0, ""); }
};

TEST_F(MainLoop, ReportsUnknownAtOnceAndOnlyOnceWhileTheHostIsNotFound) {
  standin::image::Withdraw();
  Connect();
  EXPECT_EQ(ReceivedInPass(), Texts{Update(0, GameState::Unknown)});
  EXPECT_EQ(ReceivedInPass(), Texts{});
  EXPECT_EQ(ReceivedInPass(5000), Texts{});
}

TEST_F(MainLoop, LinksOnceTheHostIsThereAndSaysSoOnce) {
  const std::string line = "[INFO] Duskhollow game link initialized";
  const auto count = [&] {
    const Texts lines = log.Take();
    return std::count(lines.begin(), lines.end(), line);
  };
  standin::image::Withdraw();
  Pass();
  EXPECT_EQ(count(), 0);
  world.emplace();
  Pass();
  EXPECT_EQ(count(), 1);
  Pass();
  EXPECT_EQ(count(), 0);
}

TEST_F(MainLoop, ReportsEveryChangeOnceAndLogsIt) {
  Play();
  EXPECT_EQ(ReceivedInPass(), Texts{});
  world->As<std::int32_t>("hp") = 0;
  EXPECT_EQ(ReceivedInPass(), Texts{Update(0, GameState::Dead)});
  EXPECT_EQ(log.Take(), Texts{"[VERB] game state -> -12 (request=0)"});
  EXPECT_EQ(ReceivedInPass(), Texts{});
  world->As<std::int32_t>("hp") = 10;
  EXPECT_EQ(ReceivedInPass(), Texts{Update(0, GameState::Loading)});
  EXPECT_EQ(ReceivedInPass(), Texts{});
  EXPECT_EQ(ReceivedInPass(2000), Texts{Update(0, GameState::Ready)});
}

TEST_F(MainLoop, AnswersAStateRequestWhetherOrNotTheStateChanged) {
  Play();
  AskForState(12);
  EXPECT_EQ(ReceivedInPass(), Texts{Update(12, GameState::Ready)});
  EXPECT_EQ(log.Take(), Texts{"[VERB] game state -> 1 (request=12)"});
  EXPECT_EQ(ReceivedInPass(), Texts{});
  AskForState(13);
  world->As<std::int32_t>("hp") = 0;
  EXPECT_EQ(ReceivedInPass(), Texts{Update(13, GameState::Dead)}) << "one update serves both";
  EXPECT_EQ(ReceivedInPass(), Texts{});
}

TEST_F(MainLoop, RemembersAcrossConnectionsWhatItReported) {
  Play();
  Disconnect();
  Pass();
  Connect();
  EXPECT_EQ(ReceivedInPass(), Texts{});
  Disconnect();
  world->As<std::int32_t>("hp") = 0;
  Pass();
  Connect();
  EXPECT_EQ(ReceivedInPass(), Texts{Update(0, GameState::Dead)}) << "the change while the app was away";
}

TEST_F(MainLoop, AsksForAConnection) {
  const int attempts = fake_sockets::Attempts();
  Pass();
  fake_sockets::AwaitAttempts(attempts + 1);
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
}

TEST_F(MainLoop, ShowsTheStateInTheOverlayWhileLinkedAndConnected) {
  SetOverlayText("as before");
  Pass();
  EXPECT_EQ(OverlayText(), "as before") << "not connected";
  Play();
  EXPECT_EQ(OverlayText(), "[KS] state=1 hp=1000/1000 scene=0x00 anim=0 safe=0 resting=0 (Ready)");
  world->SetLoading(true);
  Pass();
  EXPECT_EQ(OverlayText(), "[KS] state=-6 hp=-1/-1 scene=0x00 anim=-1 safe=0 resting=0 (Loading)");
  Disconnect();
  world->SetLoading(false);
  Pass();
  EXPECT_EQ(OverlayText(), "[KS] state=-6 hp=-1/-1 scene=0x00 anim=-1 safe=0 resting=0 (Loading)");
}

TEST_F(MainLoop, LeavesTheOverlayAloneWhileNotLinked) {
  standin::image::Withdraw();
  SetOverlayText("as before");
  Connect();
  Pass();
  EXPECT_EQ(OverlayText(), "as before");
}

TEST_F(MainLoop, CarriesAllWaitingRequestsOutInOnePassLowestIdFirst) {
  Play();
  Start(9, "runesups");
  Start(4, "nosuchcode");
  Stop(6);
  Start(20, "giant", 1000);
  Start(11, "stopall");
  const Texts expected = {ResponseText(4, 1, "unknown effect"), Success(6), Success(9), Success(11),
                          TimedResponseText(20, 0, "", 1000)};
  EXPECT_EQ(ReceivedInPass(), expected);
  EXPECT_EQ(connector.PendingCount(), 0);
  EXPECT_EQ(ReceivedInPass(), Texts{});
}

TEST_F(MainLoop, CarriesOutOnlyTheLaterOfTwoWaitingRequestsWithOneId) {
  Play();
  Start(5, "nosuchcode");
  Start(5, "runesups");
  EXPECT_EQ(ReceivedInPass(), Texts{Success(5)});
}

TEST_F(MainLoop, KeepsRequestsWaitingWhileTheAppIsAway) {
  Play();
  Start(5, "runesups");
  Disconnect();
  Pass();
  EXPECT_EQ(connector.PendingCount(), 1);
  Connect();
  EXPECT_EQ(ReceivedInPass(), Texts{Success(5)});
}

// Requests that the worker has not forgotten are answered when they are 15 s old.
TEST_F(MainLoop, ForgetsEveryRequestItHasAnswered) {
  Play();
  Start(1, "runesups");
  Start(2, "nosuchcode");
  Start(3, "healb");  // refused: HP is full
  Start(4, "giant", 1000);
  Start(5, "stopall");
  EXPECT_EQ(ReceivedInPass().size(), 6U) << "one each, and one for the effect that was stopped";
  Start(99, "runesups");
  ASSERT_TRUE(connector.PopCommand());  // taken and not forgotten
  Texts late;
  while (late.empty()) {
    fake_clock::Advance(1000);
    std::this_thread::yield();
    late = Received();
  }
  EXPECT_EQ(late.front(), ResponseText(99, 1, ""));
}

TEST_F(MainLoop, RunsWithoutAConnector) {
  SetTheConnector(nullptr);
  TimedEffects()[1] = {"giant", 500};
  Pass();
  EXPECT_EQ(Remaining(1), 500);
  EXPECT_EQ(Scale(), 1.0F);
}

TEST_F(MainLoop, TicksTheSpawns) {
  std::uint8_t held = 1;
  game::restore_byte_later(reinterpret_cast<std::uintptr_t>(&held), 2);
  Pass();
  EXPECT_EQ(held, 1);
  Pass();
  EXPECT_EQ(held, 0);
}

}  // namespace

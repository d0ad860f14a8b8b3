#include "bridge/main_loop.h"

#include <gtest/gtest.h>

#include <map>

#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "game/game_link.h"
#include "overlay/overlay.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

class MainLoop : public BridgeFixture {};

TEST_F(MainLoop, AsksForAConnection) {
  const int attempts = fake_sockets::Attempts();
  Pass();
  fake_sockets::AwaitAttempts(attempts + 1);
  EXPECT_EQ(fake_sockets::LastAddress(), "127.0.0.1:33942");
}

TEST_F(MainLoop, LinksOnceTheHostIsThereAndSaysSoOnce) {
  standin::image::Withdraw();
  Pass();
  log.Take();
  world.emplace();
  Pass();
  EXPECT_EQ(log.Take().back(), "[INFO] Duskhollow game link initialized");
  Pass();
  EXPECT_EQ(log.Take(), Texts{});
}

TEST_F(MainLoop, LogsEveryStateThatItReports) {
  Play();
  AskForState(12);
  EXPECT_EQ(ReceivedInPass(), Texts{GameUpdateText(12, 1)});
  EXPECT_EQ(log.Take(), Texts{"[VERB] game state -> 1 (request=12)"});
  world->As<std::int32_t>("hp") = 0;
  EXPECT_EQ(ReceivedInPass(), Texts{GameUpdateText(0, -12)});
  EXPECT_EQ(log.Take(), Texts{"[VERB] game state -> -12 (request=0)"});
}

TEST_F(MainLoop, ShowsTheStateInTheOverlay) {
  const std::map<GameState, std::string> names = {{GameState::Unknown, "Unknown"}, {GameState::Ready, "Ready"},
                                                  {GameState::Loading, "Loading"}, {GameState::SafeArea, "SafeArea"},
                                                  {GameState::Dead, "Dead"},       {GameState::Resting, "Resting"}};
  Connect();
  for (const Situation& situation : Situations()) {
    SCOPED_TRACE(situation.name);
    world.emplace();
    situation.enter(*world);
    Settle();
    const std::string text = OverlayText();
    EXPECT_TRUE(text.starts_with("[KS] state=" + std::to_string(static_cast<int>(situation.state)) + " hp=")) << text;
    EXPECT_TRUE(text.ends_with(" (" + names.at(situation.state) + ")")) << text;
  }
}

TEST_F(MainLoop, LeavesTheOverlayAloneUnlessLinkedAndConnected) {
  SetOverlayText("as before");
  Pass();
  EXPECT_EQ(OverlayText(), "as before") << "linked, but not connected";
  standin::image::Withdraw();
  game::forget_link();
  Connect();
  Pass();
  EXPECT_EQ(OverlayText(), "as before") << "connected, but not linked";
}

TEST_F(MainLoop, RunsWithoutAConnector) {
  SetTheConnector(nullptr);
  TimedEffects()[1] = {"giant", 500};
  Pass();
  EXPECT_EQ(TimedEffects().at(1).remainingMs, 500);
  EXPECT_EQ(Scale(), 1.0F);
}

}  // namespace

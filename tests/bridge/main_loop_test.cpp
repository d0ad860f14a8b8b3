// What a pass tells the log and the overlay, and what it does in which order. What the app is told, and what the host
// holds after a pass, the simulation covers.
#include "bridge/main_loop.h"

#include <gtest/gtest.h>

#include "bridge/the_connector.h"
#include "bridge/timed_effects.h"
#include "connector/message_texts.h"
#include "game/game_link.h"
#include "overlay/overlay.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

constexpr std::int32_t kSafe[] = {9621};

class MainLoop : public BridgeFixture {
 protected:
  void Rest(bool resting) { world->As<std::int32_t>("animation") = resting ? 68000 : 0; }
};

TEST_F(MainLoop, LinksOnceTheHostIsThereAndSaysSoOnce) {
  standin::image::Withdraw();
  Pass();
  log.Take();
  world.emplace();
  EXPECT_EQ(LoggedInPass().back(), "[INFO] Duskhollow game link initialized");
  EXPECT_EQ(LoggedInPass(), Texts{});
}

TEST_F(MainLoop, LogsStatesAndWhatBecomesOfRequests) {
  Play();
  AskForState(12);
  EXPECT_EQ(LoggedInPass(), Texts{"[VERB] game state -> 1 (request=12)"});
  Start(1, "giant", 600);
  EXPECT_EQ(LoggedInPass(), Texts{"[INFO] effect giant: applied (id=1 dur=600 qty=1)"});
  Start(2, "nosuchcode");
  EXPECT_EQ(LoggedInPass(), Texts{"[WARN] effect nosuchcode: unknown code"});
  Start(2, "stopall_all");
  EXPECT_EQ(LoggedInPass(), Texts{"[WARN] effect stopall_all: unknown code"});
  Start(2, "healb");
  EXPECT_EQ(LoggedInPass(), Texts{}) << "refused, since HP is full";

  world->SetSpecialEffects(kSafe);
  Start(3, "ohko");
  EXPECT_EQ(LoggedInPass(), (Texts{"[INFO] safe area: entered (speffects: 9621)", "[VERB] game state -> -9 (request=0)",
                                   "[VERB] effect ohko: deferred (safe area)"}));
  Rest(true);
  Start(3, "ohko");
  EXPECT_EQ(LoggedInPass(), (Texts{"[VERB] game state -> -13 (request=0)",
                                   "[VERB] timed 1 (giant): paused, state=Resting (200 ms left)",
                                   "[VERB] effect ohko: deferred (resting at grace)"}));
  Rest(false);
  EXPECT_EQ(LoggedInPass(),
            (Texts{"[VERB] game state -> -9 (request=0)", "[VERB] timed 1 (giant): resumed (200 ms left)"}));
  EXPECT_EQ(LoggedInPass(), Texts{"[INFO] timed 1 (giant): finished"});

  Start(4, "giant", 60000);
  LoggedInPass();
  Start(5, "stopall");
  Stop(6, "giant");
  EXPECT_EQ(LoggedInPass(), Texts{}) << "that it was stopped, the app knows";
}

TEST_F(MainLoop, UndoesAnEffectBeforeItTellsOfItsEnd) {
  const struct {
    const char* code;  // of the request that ends it; none: it ends by itself
    bool stops;
    std::vector<float> scales;
  } cases[] = {{nullptr, false, {1.0F}}, {"giant", true, {1.0F}}, {"clearState", false, {1.0F, 1.0F}}};
  Play();
  for (const auto& [code, stops, scales] : cases) {
    Start(1, "giant", code == nullptr ? 100 : 60000);
    EXPECT_EQ(ScalesAtSendsOfPass(), std::vector<float>{2.0F});
    if (code != nullptr) {
      stops ? Stop(1, code) : Start(2, code);
    }
    EXPECT_EQ(ScalesAtSendsOfPass(), scales) << (code != nullptr ? code : "by itself");
  }
}

TEST_F(MainLoop, LeavesRequestsWaitingWithoutALink) {
  Play();
  Start(1, "giant");
  LoseLink();
  Pass();
  EXPECT_EQ(Scale(), 1.0F);
  Connect();
  EXPECT_EQ(ReceivedInPass(), Texts{ResponseText(1, 0, "")});
  EXPECT_EQ(Scale(), 2.0F);
}

TEST_F(MainLoop, ShowsTheStateInTheOverlay) {
  const struct {
    const char *state, *name;
    void (*enter)(standin::World& host);
  } cases[] = {
      {"1", "Ready", [](standin::World&) {}},
      {"-9", "SafeArea", [](standin::World& host) { host.SetSpecialEffects(kSafe); }},
      {"-13", "Resting", [](standin::World& host) { host.As<std::int32_t>("animation") = 68099; }},
      {"-6", "Loading", [](standin::World& host) { host.SetLoading(true); }},
      {"-12", "Dead", [](standin::World& host) { host.As<std::int32_t>("hp") = 0; }},
      {"0", "Unknown", [](standin::World& host) { host.As<std::uint8_t>("scene") = 0x40; }},
  };
  Connect();
  for (const auto& [state, name, enter] : cases) {
    world.emplace();
    enter(*world);
    Settle();
    const std::string text = CopyOverlayText();
    EXPECT_TRUE(text.starts_with("[KS] state=" + std::string(state) + " hp=")) << text;
    EXPECT_TRUE(text.ends_with(" (" + std::string(name) + ")")) << text;
  }
}

TEST_F(MainLoop, LeavesTheOverlayAloneUnlessLinkedAndConnected) {
  SetOverlayText("as before");
  Pass();
  EXPECT_EQ(CopyOverlayText(), "as before") << "linked, but not connected";
  standin::image::Withdraw();
  game::forget_link();
  Connect();
  Pass();
  EXPECT_EQ(CopyOverlayText(), "as before") << "connected, but not linked";
}

TEST_F(MainLoop, RunsWithoutAConnector) {
  theConnector = nullptr;
  TimedEffects()[1] = {"giant", 500};
  Pass();
  EXPECT_EQ(TimedEffects().at(1).remainingMs, 500);
  EXPECT_EQ(Scale(), 1.0F);
}

}  // namespace

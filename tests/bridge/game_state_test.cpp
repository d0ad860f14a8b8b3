#include "bridge/game_state.h"

#include <gtest/gtest.h>

#include "tests/bridge/bridge_fixture.h"

namespace {

class GameStates : public BridgeFixture {};

TEST_F(GameStates, FollowTheHost) {
  Connect();
  for (const Situation& situation : Situations()) {
    SCOPED_TRACE(situation.name);
    world.emplace();
    situation.enter(*world);
    Settle();
    EXPECT_EQ(ReportedState(), situation.state);
  }
}

TEST_F(GameStates, AreUnknownUntilTheHostIsFound) {
  standin::image::Withdraw();
  Connect();
  Settle();
  EXPECT_EQ(ReportedState(), GameState::Unknown);
}

TEST_F(GameStates, LoadForTwoSecondsAfterEveryInterruption) {
  Connect();
  const struct {
    const char* name;
    void (*interrupt)(standin::World& world);
    void (*resume)(standin::World& world);
  } cases[] = {
      {"loading", [](standin::World& w) { w.SetLoading(true); }, [](standin::World& w) { w.SetLoading(false); }},
      {"death", [](standin::World& w) { w.As<std::int32_t>("hp") = 0; },
       [](standin::World& w) { w.As<std::int32_t>("hp") = 1; }},
      {"a scene", [](standin::World& w) { w.As<std::uint8_t>("scene") = 1; },
       [](standin::World& w) { w.As<std::uint8_t>("scene") = 0x80; }},
  };
  Settle();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    row.interrupt(*world);
    Pass();
    row.resume(*world);
    Pass();
    Pass(1899);
    EXPECT_EQ(ReportedState(), GameState::Loading) << "1999 ms after the first pass that found the player ready";
    Pass(1);
    EXPECT_EQ(ReportedState(), GameState::Ready);
  }
}

TEST_F(GameStates, HaveNames) {
  const struct {
    std::int32_t number;
    const char* name;
  } cases[] = {{0, "Unknown"},   {1, "Ready"},   {-6, "Loading"}, {-9, "SafeArea"}, {-12, "Dead"},
               {-13, "Resting"}, {2, "Unknown"}, {-1, "Unknown"}, {6, "Unknown"},   {2147483647, "Unknown"}};
  for (const auto& row : cases) {
    EXPECT_STREQ(GameStateName(static_cast<GameState>(row.number)), row.name) << row.number;
  }
}

}  // namespace

#include "game/player_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

constexpr std::int32_t kMarker = 9621;

class PlayerState : public LinkedHost {
 protected:
  // A list of `count` special effects with the marker at `place`, counted from 1; no marker at 0.
  void SetEffects(std::size_t count, std::size_t place) {
    std::vector<std::int32_t> ids(count);
    std::iota(ids.begin(), ids.end(), 1);
    if (place != 0) {
      ids[place - 1] = kMarker;
    }
    ASSERT_TRUE(world.SetSpecialEffects(ids));
  }

  std::string State(std::int32_t state, std::size_t size = 256) {
    std::vector<char> buffer(256, '#');
    game::format_state(state, buffer.data(), size);
    return buffer.data();
  }
};

TEST_F(PlayerState, FollowsHpAndTheSceneByte) {
  const struct {
    std::int32_t hp;
    std::uint8_t scene;
    bool ready, alive;
  } cases[] = {
      {1, 0x00, true, true},     {1000, 0x80, true, true}, {1000, 0x01, false, true},
      {1000, 0x40, false, true}, {0, 0x00, false, false},  {-5, 0x00, false, false},
  };
  for (const auto& c : cases) {
    world.As<std::int32_t>("hp") = c.hp;
    world.As<std::uint8_t>("scene") = c.scene;
    EXPECT_EQ(game::is_ready(), c.ready) << c.hp << " " << int{c.scene};
    EXPECT_EQ(game::is_alive(), c.alive) << c.hp;
    EXPECT_TRUE(game::hp_readable());
  }
}

TEST_F(PlayerState, IsNeitherReadyNorAliveWhenUnreadable) {
  world.Break("scene");
  EXPECT_FALSE(game::is_ready());
  EXPECT_TRUE(game::is_alive());
  world.Mend("scene");
  world.SetLoading(true);
  EXPECT_FALSE(game::is_ready());
  EXPECT_FALSE(game::is_alive());
  EXPECT_FALSE(game::hp_readable());
  EXPECT_FALSE(game::is_resting());
}

TEST_F(PlayerState, RestsInAHundredAnimations) {
  const struct {
    std::int32_t animation;
    bool resting;
  } cases[] = {{67999, false}, {68000, true}, {68099, true}, {68100, false}, {-1, false}, {0, false}};
  for (const auto& c : cases) {
    world.As<std::int32_t>("animation") = c.animation;
    EXPECT_EQ(game::is_resting(), c.resting) << c.animation;
  }
}

TEST_F(PlayerState, LooksAtTheFirst256SpecialEffects) {
  const struct {
    std::size_t count, place;
    bool found;
  } cases[] = {{1, 1, true}, {60, 60, true}, {256, 256, true}, {257, 257, false}, {400, 256, true}, {10, 0, false}};
  for (const auto& c : cases) {
    SetEffects(c.count, c.place);
    EXPECT_EQ(game::in_safe_area(), c.found) << c.place;
  }
}

TEST_F(PlayerState, SurvivesAListThatIsACycleOrBreaksOff) {
  const game::HostAddress first = game::step(game::step(game::player(), 0x178), 0x8);
  SetEffects(3, 3);
  const game::HostAddress node = game::step(game::step(game::player(), 0x178), 0x8);
  Poke(node + 0x30, node);
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_EQ(first, 0U);
  SetEffects(3, 1);
  Poke(node + 0x30, standin::image::UnreadableAddress());
  EXPECT_TRUE(game::in_safe_area());
  SetEffects(3, 3);
  Poke(node + 0x30, standin::image::UnreadableAddress());
  EXPECT_FALSE(game::in_safe_area());
}

TEST_F(PlayerState, LogsTheSafeAreaOnlyWhenItChanges) {
  SetEffects(2, 0);
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"[INFO] safe area: left (speffects: 1,2)"});
  EXPECT_FALSE(game::in_safe_area());
  SetEffects(3, 2);
  EXPECT_TRUE(game::in_safe_area());
  SetEffects(4, 1);
  EXPECT_TRUE(game::in_safe_area());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"[INFO] safe area: entered (speffects: 1,9621,3)"});
  world.SetLoading(true);
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_TRUE(log.Take().empty());
  world.SetLoading(false);
  ASSERT_TRUE(world.SetSpecialEffects({}));
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_TRUE(log.Take().empty());
  ASSERT_TRUE(world.SetSpecialEffects(std::array{-2147483647 - 1}));
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"[INFO] safe area: left (speffects: -2147483648)"});
}

TEST_F(PlayerState, LogsTheFirst48SpecialEffects) {
  std::vector<std::int32_t> ids(60, -2147483647 - 1);
  ids.back() = kMarker;
  ASSERT_TRUE(world.SetSpecialEffects(ids));
  EXPECT_TRUE(game::in_safe_area());
  std::string expected = "[INFO] safe area: entered (speffects: -2147483648";
  for (int i = 1; i < 48; ++i) {
    expected += ",-2147483648";
  }
  EXPECT_EQ(log.Take(), std::vector{expected + ")"});
}

TEST_F(PlayerState, TellsTheStateInOneLine) {
  SetEffects(1, 1);
  world.As<std::int32_t>("hp") = 640;
  world.As<std::uint8_t>("scene") = 0x8C;
  world.As<std::int32_t>("animation") = 68005;
  EXPECT_EQ(State(-9), "state=-9 hp=640/1000 scene=0x8C anim=68005 safe=1 resting=1");
  EXPECT_EQ(State(-9, 9), "state=-9");
  game::forget_link();
  EXPECT_EQ(State(0), "state=0 hp=-1/-1 scene=0x00? anim=-1 safe=0 resting=0");
}

}  // namespace

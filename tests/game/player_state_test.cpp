#include "game/player_state.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <numeric>
#include <string>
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

  void ExpectLogged(const std::string& text) { EXPECT_EQ(log.Take(), std::vector{"[INFO] safe area: " + text}); }
};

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

TEST_F(PlayerState, LogsTheSafeAreaOnlyWhenItChanges) {
  SetEffects(2, 0);
  EXPECT_FALSE(game::in_safe_area());
  ExpectLogged("left (speffects: 1,2)");
  EXPECT_FALSE(game::in_safe_area());
  SetEffects(3, 2);
  EXPECT_TRUE(game::in_safe_area());
  SetEffects(4, 1);
  EXPECT_TRUE(game::in_safe_area());
  ExpectLogged("entered (speffects: 1,9621,3)");
  world.SetLoading(true);
  EXPECT_FALSE(game::in_safe_area());
  world.SetLoading(false);
  ASSERT_TRUE(world.SetSpecialEffects({}));
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(PlayerState, LogsTheFirst48SpecialEffects) {
  constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::min();
  std::vector<std::int32_t> ids(60, kLongest);
  ids.back() = kMarker;
  ASSERT_TRUE(world.SetSpecialEffects(ids));
  EXPECT_TRUE(game::in_safe_area());
  std::string shown = std::to_string(kLongest);
  for (int i = 1; i < 48; ++i) {
    shown += "," + std::to_string(kLongest);
  }
  ExpectLogged("entered (speffects: " + shown + ")");
}

TEST_F(PlayerState, TellsTheStateInOneLine) {
  const auto expect_told = [](std::int32_t state, std::size_t size, const char* expected) {
    std::array<char, 256> buffer;
    buffer.fill('#');
    game::format_state(state, buffer.data(), size);
    EXPECT_STREQ(buffer.data(), expected);
  };
  SetEffects(1, 1);
  world.As<std::int32_t>("hp") = 640;
  world.As<std::uint8_t>("scene") = 0x8C;
  world.As<std::int32_t>("animation") = 68005;
  expect_told(-9, 256, "state=-9 hp=640/1000 scene=0x8C anim=68005 safe=1 resting=1");
  expect_told(-9, 9, "state=-9");
  game::forget_link();
  expect_told(0, 256, "state=0 hp=-1/-1 scene=0x00? anim=-1 safe=0 resting=0");
}

}  // namespace

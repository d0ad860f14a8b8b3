#include "game/player_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using Ids = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

constexpr std::int32_t kMarker = 9621;

using PlayerState = LinkedHost;

TEST_F(PlayerState, IsReadyWhateverTheScenesHighestBit) {
  for (unsigned bit = 0; bit < 8; ++bit) {
    world.As<std::uint8_t>("scene") = static_cast<std::uint8_t>(1U << bit);
    EXPECT_EQ(game::is_ready(), bit == 7) << bit;
  }
}

TEST_F(PlayerState, LooksAtTheFirst256SpecialEffects) {
  for (const std::size_t place : {0U, 255U, 256U}) {
    Ids ids(300, 17);
    ids[place] = kMarker;
    world.SetSpecialEffects(ids);
    EXPECT_EQ(game::in_safe_area(), place < 256) << place;
  }
}

TEST_F(PlayerState, LogsTheSafeAreaOnlyWhenItChanges) {
  for (const Ids& ids : {Ids{1, 2}, {2}, {1, kMarker, 3}, {kMarker, 2}, {}, {kMarker}}) {
    world.SetSpecialEffects(ids);
    EXPECT_EQ(game::in_safe_area(), std::ranges::count(ids, kMarker) == 1);
  }
  EXPECT_EQ(log.Take(),
            (Lines{"[INFO] safe area: left (speffects: 1,2)", "[INFO] safe area: entered (speffects: 1,9621,3)"}));
}

TEST_F(PlayerState, TakesTheSpecialEffectsUpToOneThatCantBeRead) {
  world.SetSpecialEffects(Ids{kMarker, 2});
  const game::HostAddress list = game::read_ptr(game::player_field(0x178)) + 0x8;
  Poke(game::read_ptr(list) + 0x30, standin::image::UnreadableAddress());
  EXPECT_TRUE(game::in_safe_area());
  Poke(list, standin::image::UnreadableAddress());
  EXPECT_FALSE(game::in_safe_area());
  EXPECT_EQ(log.Take(), (Lines{"[INFO] safe area: entered (speffects: 9621)", "[INFO] safe area: left (speffects: )"}));
}

TEST_F(PlayerState, LogsTheFirst48SpecialEffects) {
  constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::min();
  world.SetSpecialEffects(Ids(60, kLongest));
  EXPECT_FALSE(game::in_safe_area());
  std::string shown = std::to_string(kLongest);
  for (int i = 1; i < 48; ++i) {
    shown += "," + std::to_string(kLongest);
  }
  EXPECT_EQ(log.Take(), Lines{"[INFO] safe area: left (speffects: " + shown + ")"});
}

TEST_F(PlayerState, TellsTheStateInOneLine) {
  const auto expect_told = [](std::int32_t state, std::size_t size, const char* expected) {
    std::array<char, 256> buffer;
    buffer.fill('#');
    game::format_state(state, buffer.data(), size);
    EXPECT_STREQ(buffer.data(), expected);
  };
  world.SetSpecialEffects(Ids{kMarker});
  world.As<std::int32_t>("hp") = 640;
  world.As<std::uint8_t>("scene") = 0x8C;
  world.As<std::int32_t>("animation") = 68005;
  expect_told(-9, 256, "state=-9 hp=640/1000 scene=0x8C anim=68005 safe=1 resting=1");
  expect_told(-9, 9, "state=-9");
  game::forget_link();
  expect_told(0, 256, "state=0 hp=-1/-1 scene=0x00? anim=-1 safe=0 resting=0");
}

}  // namespace

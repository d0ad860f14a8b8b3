#include "game/characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

class CharacterLists : public LinkedHost {
 protected:
  HostAddress Add(float x = 0, float y = 0, float z = 0) {
    const float* const player = &world.As<float>("position");
    return world.Character(world.AddCharacter(1, 6, 100, 100, player[0] + x, player[1] + y, player[2] + z));
  }
};

TEST_F(CharacterLists, CollectsAtMost512InOrder) {
  std::vector<HostAddress> expected(513);
  std::ranges::generate(expected, [&] { return Add(); });
  expected.pop_back();
  game::collect_characters();
  EXPECT_EQ(game::characters(), expected);
}

TEST_F(CharacterLists, TakesNoArrayThatMakesNoSense) {
  const HostAddress array = game::step(game::world_chr(), 0x1F1B8);
  const HostAddress entries[] = {Add(), Add(), 0, Add()};
  const HostAddress begin = standin::AddressOf(entries);
  const struct {
    const char* what;
    HostAddress begin, end;
    std::size_t count;
  } cases[] = {
      {"as it should be", begin, begin + 16, 2},
      {"backwards", begin + 8, begin, 0},
      {"half an entry", begin, begin + 12, 0},
      {"a null entry ends it", begin, begin + 32, 2},
      {"unreadable", standin::image::UnreadableAddress(), standin::image::UnreadableAddress() + 16, 0},
  };
  for (const auto& c : cases) {
    Poke(array, c.begin);
    Poke(array + 8, c.end);
    game::collect_characters();
    EXPECT_EQ(game::characters().size(), c.count) << c.what;
  }
}

TEST_F(CharacterLists, CountAsNearInEveryDirection) {
  std::fill_n(&world.As<float>("position"), 3, 0.0F);  // as what can't be read would be taken
  const std::vector expected{Add(-13), Add(0, 13), Add(0, 0, -13), Add(3, 4, 12)};
  Add(3, 4, -12.01F);
  Add(std::numeric_limits<float>::quiet_NaN());
  Poke(Add() + 0x190, standin::image::UnreadableAddress());
  game::collect_characters();
  game::select_nearby(13);
  game::keep_nearby();
  EXPECT_EQ(game::characters(), expected);
  world.Break("position");
  game::select_nearby(13);
  EXPECT_TRUE(game::nearby().empty());
}

}  // namespace

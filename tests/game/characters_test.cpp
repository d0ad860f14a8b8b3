#include "game/characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/chains.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

class CharacterLists : public LinkedHost {
 protected:
  HostAddress Add() { return world.Character(world.AddCharacter(1, 6, 100, 100, 0, 0, 0)); }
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

}  // namespace

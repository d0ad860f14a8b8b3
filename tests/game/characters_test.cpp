#include "game/characters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

class CharacterLists : public LinkedHost {
 protected:
  // A character on the player's x axis.
  HostAddress Add(float distance, std::uint32_t id = 1, std::uint8_t team = 6) {
    const float* const player = &world.As<float>("position");
    return world.Character(world.AddCharacter(id, team, 100, 100, player[0] + distance, player[1], player[2]));
  }
  static std::vector<HostAddress> Nearby() {
    std::vector<HostAddress> addresses;
    for (const game::NearbyCharacter& character : game::nearby()) {
      addresses.push_back(character.character);
    }
    return addresses;
  }

  const HostAddress array = game::step(game::world_chr(), 0x1F1B8);
};

TEST_F(CharacterLists, CollectsAtMost512InOrder) {
  std::vector<HostAddress> expected;
  expected.reserve(513);
  for (int i = 0; i < 513; ++i) {
    expected.push_back(Add(1));
  }
  expected.pop_back();
  game::collect_characters();
  EXPECT_EQ(game::characters(), expected);
}

TEST_F(CharacterLists, TakesNoArrayThatMakesNoSense) {
  Add(1);
  Add(2);
  const HostAddress begin = game::read_ptr(array);
  const struct {
    const char* what;
    HostAddress begin, end;
    std::size_t count;
  } cases[] = {
      {"as the host has it", begin, begin + 16, 2},
      {"empty", begin, begin, 0},
      {"no begin", 0, begin, 0},
      {"backwards", begin + 8, begin, 0},
      {"half an entry", begin, begin + 12, 0},
      {"a null entry ends it", begin, begin + 800, 2},
      {"unreadable", standin::image::UnreadableAddress(), standin::image::UnreadableAddress() + 16, 0},
  };
  for (const auto& c : cases) {
    Poke(array, c.begin);
    Poke(array + 8, c.end);
    game::collect_characters();
    EXPECT_EQ(game::characters().size(), c.count) << c.what;
  }
  game::forget_link();
  game::collect_characters();
  EXPECT_TRUE(game::characters().empty());
}

TEST_F(CharacterLists, KeepTeamsAndIdsInOrder) {
  const HostAddress first = Add(1, 10, 6);
  const HostAddress other = Add(2, 20, 7);
  const HostAddress third = Add(3, 30, 9);
  Poke(game::read_ptr(array) + 24, standin::image::UnreadableAddress());
  Poke(array + 8, game::read_ptr(array) + 32);
  game::collect_characters();
  EXPECT_EQ(game::characters().size(), 4U);
  game::keep_teams(std::vector<std::uint8_t>{9, 7, 6});
  EXPECT_EQ(game::characters(), (std::vector{first, other, third}));
  game::keep_ids(std::vector<std::uint32_t>{30, 10});
  EXPECT_EQ(game::characters(), (std::vector{first, third}));
}

TEST_F(CharacterLists, CountTheRadiusItselfAsNear) {
  const HostAddress near = Add(3);
  const HostAddress edge = Add(-20);
  Add(20.01F);
  Add(std::numeric_limits<float>::quiet_NaN());
  Poke(Add(1) + 0x190, standin::image::UnreadableAddress());
  game::collect_characters();
  game::select_nearby(20);
  EXPECT_EQ(Nearby(), (std::vector{near, edge}));
  EXPECT_EQ(game::nearby()[1].distance, 20);
  game::keep_nearby();
  EXPECT_EQ(game::characters(), (std::vector{near, edge}));
  world.Break("position");
  game::select_nearby(20);
  EXPECT_TRUE(game::nearby().empty());
}

TEST_F(CharacterLists, PickAllOrOneAtRandom) {
  const auto& teams = game::kEnemyTeams;
  EXPECT_FALSE(game::pick_targets(true, teams, 15));
  const HostAddress first = Add(1);
  EXPECT_TRUE(game::pick_targets(false, teams, 15));
  EXPECT_EQ(Nearby(), std::vector{first});
  const HostAddress second = Add(2);
  EXPECT_TRUE(game::pick_targets(true, teams, 15));
  EXPECT_EQ(Nearby(), (std::vector{first, second}));
  bool picked[2] = {};
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(game::pick_targets(false, teams, 15));
    ASSERT_EQ(Nearby().size(), 1U);
    picked[Nearby()[0] == first ? 0 : 1] = true;
  }
  EXPECT_TRUE(picked[0] && picked[1]);
}

}  // namespace

#include "game/nearby_enemies.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

class NearbyEnemies : public LinkedHost {
 protected:
  std::size_t Add(std::int32_t hp, std::int32_t maxHp, std::uint8_t team = 6, float distance = 0) {
    const float* const player = &world.As<float>("position");
    return world.AddCharacter(7, team, hp, maxHp, player[0], player[1] + distance, player[2]);
  }
};

TEST_F(NearbyEnemies, AreMetOneAtATimeUnlessAllAreMeant) {
  for (std::size_t count = 1; count <= 3; ++count) {
    world.ClearCharacters();
    for (std::size_t i = 0; i < count; ++i) {
      Add(80, 100);
    }
    EXPECT_TRUE(game::damage_enemies(false));
    std::size_t met = 0;
    for (std::size_t i = 0; i < count; ++i) {
      met += world.DescribeCharacter(i).find(":55/100:") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(met, 1u) << count;
  }
}

TEST_F(NearbyEnemies, LoseAndGainAQuarterOfTheirMaximum) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  const struct {
    bool (*effect)(bool all);
    std::int32_t hp, maxHp, after;
    bool changed;
  } cases[] = {
      {game::damage_enemies, 25, 100, 0, true},       {game::damage_enemies, 26, 103, 1, true},
      {game::damage_enemies, 5, 0, 5, false},         {game::damage_enemies, 5, -4, 5, false},
      {game::damage_enemies, kLeast, kMost, 0, true}, {game::heal_enemies, 90, 100, 100, true},
      {game::heal_enemies, 5, 0, 5, false},           {game::heal_enemies, kMost, kMost, kMost, true},
      {game::full_heal_enemies, 0, 1, 1, true},       {game::full_heal_enemies, 5, -1, 5, false},
  };
  for (const auto& c : cases) {
    const std::string before = std::to_string(c.hp) + "/" + std::to_string(c.maxHp);
    Add(c.hp, c.maxHp);
    EXPECT_EQ(c.effect(true), c.changed) << before;
    EXPECT_EQ(world.DescribeCharacter(0), "0:7:6:" + std::to_string(c.after) + "/" + std::to_string(c.maxHp) + ":1:0")
        << before;
    world.ClearCharacters();
  }
}

TEST_F(NearbyEnemies, CountAsChangedWhenAtLeastOneIs) {
  const auto addBroken = [this] {
    const std::size_t broken = Add(80, 100);
    Poke(game::read_ptr(world.Character(broken) + 0x190), standin::image::UnreadableAddress());
  };
  addBroken();
  EXPECT_FALSE(game::kill_enemies(true, false));
  Add(80, 100);
  addBroken();
  EXPECT_TRUE(game::kill_enemies(true, false));
}

}  // namespace

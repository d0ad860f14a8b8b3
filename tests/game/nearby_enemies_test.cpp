#include "game/nearby_enemies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

constexpr std::uint8_t kEnemy = 6;
constexpr std::uint8_t kBoss = 33;
constexpr std::uint8_t kFriend = 1;

class NearbyEnemies : public LinkedHost {
 protected:
  std::size_t Add(std::uint8_t team, float distance = 1, std::int32_t hp = 80, std::int32_t maxHp = 100) {
    const float* const player = &world.As<float>("position");
    return world.AddCharacter(7, team, hp, maxHp, player[0], player[1] + distance, player[2]);
  }
  std::int32_t Hp(std::size_t index) const {
    const std::string text = world.DescribeCharacter(index);
    return std::stoi(text.substr(text.rfind(':', text.find('/')) + 1));
  }
  std::string Snapshot() const {
    const auto bytes = world.Bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
};

TEST_F(NearbyEnemies, AreLeftAloneWhenOutOfReachOrOfAnotherTeam) {
  const struct {
    const char* what;
    std::function<bool()> effect;
    std::uint8_t team, other;  // `other` is never touched
    float radius;
  } cases[] = {
      {"kill enemies", [] { return game::kill_enemies(true, false); }, kEnemy, kBoss, 15},
      {"kill an enemy", [] { return game::kill_enemies(false, false); }, kEnemy, kBoss, 15},
      {"kill a boss", [] { return game::kill_enemies(false, true); }, kBoss, kEnemy, 25},
      {"charm", [] { return game::charm_enemies(true); }, kEnemy, kBoss, 15},
      {"damage enemies", [] { return game::damage_enemies(true); }, kEnemy, kFriend, 15},
      {"damage a boss", [] { return game::damage_enemies(false); }, kBoss, kFriend, 15},
      {"heal", [] { return game::heal_enemies(true); }, kBoss, kFriend, 15},
      {"full heal", [] { return game::full_heal_enemies(true); }, kEnemy, kFriend, 15},
      {"speed", [] { return game::set_enemy_speed(false, 2); }, kEnemy, kBoss, 15},
      {"boss speed", [] { return game::set_enemy_speed(true, 0.3F); }, kBoss, kEnemy, 15},
  };
  for (const auto& c : cases) {
    world.ClearCharacters();
    Add(c.other);
    Add(c.team, c.radius + 0.1F);
    const std::string before = Snapshot();
    EXPECT_FALSE(c.effect()) << c.what;
    EXPECT_EQ(Snapshot() == before, true) << c.what;
    const std::string untouched = world.DescribeCharacter(0);
    const std::size_t target = Add(c.team, c.radius);
    const std::string unchanged = world.DescribeCharacter(target);
    EXPECT_TRUE(c.effect()) << c.what;
    EXPECT_NE(world.DescribeCharacter(target), unchanged) << c.what;
    EXPECT_EQ(world.DescribeCharacter(0), untouched) << c.what;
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
      {game::damage_enemies, 80, 100, 55, true},       {game::damage_enemies, 10, 100, 0, true},
      {game::damage_enemies, 25, 100, 0, true},        {game::damage_enemies, 26, 103, 1, true},
      {game::damage_enemies, 5, 0, 5, false},          {game::damage_enemies, 5, -4, 5, false},
      {game::damage_enemies, kLeast, kMost, 0, true},  {game::heal_enemies, 50, 100, 75, true},
      {game::heal_enemies, 90, 100, 100, true},        {game::heal_enemies, 5, 0, 5, false},
      {game::heal_enemies, kMost, kMost, kMost, true}, {game::full_heal_enemies, 1, 100, 100, true},
      {game::full_heal_enemies, 5, -1, 5, false},
  };
  for (const auto& c : cases) {
    world.ClearCharacters();
    const std::size_t target = Add(kEnemy, 1, c.hp, c.maxHp);
    EXPECT_EQ(c.effect(true), c.changed) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(Hp(target), c.after) << c.hp << "/" << c.maxHp;
  }
}

TEST_F(NearbyEnemies, DieAllOrOneOfThem) {
  for (int i = 0; i < 3; ++i) {
    Add(kEnemy);
  }
  const auto dead = [this] { return (Hp(0) == 0 ? 1 : 0) + (Hp(1) == 0 ? 1 : 0) + (Hp(2) == 0 ? 1 : 0); };
  EXPECT_TRUE(game::kill_enemies(false, false));
  EXPECT_EQ(dead(), 1);
  EXPECT_TRUE(game::kill_enemies(true, false));
  EXPECT_EQ(dead(), 3);
}

TEST_F(NearbyEnemies, CountAsChangedWhenAtLeastOneIs) {
  const std::size_t broken = Add(kEnemy);
  const HostAddress modules = game::read_ptr(world.Character(broken) + 0x190);
  Poke(modules, standin::image::UnreadableAddress());
  Poke(modules + 0x28, HostAddress{0});
  Poke(world.Character(broken) + 0x58, HostAddress{0});
  EXPECT_FALSE(game::kill_enemies(true, false));
  EXPECT_FALSE(game::heal_enemies(true));
  EXPECT_FALSE(game::charm_enemies(true));
  EXPECT_FALSE(game::set_enemy_speed(false, 2));
  Add(kEnemy);
  EXPECT_TRUE(game::kill_enemies(true, false));
  EXPECT_TRUE(game::set_enemy_speed(false, 2));
}

TEST_F(NearbyEnemies, StayCharmedButTheTriggerFallsBackAfterTwoPasses) {
  const HostAddress character = world.Character(Add(kEnemy));
  const HostAddress trigger = game::read_ptr(game::read_ptr(character + 0x58) + 0xC8) + 0x24;
  const auto byte_at = [](HostAddress address) {
    std::uint8_t value = 0;
    EXPECT_TRUE(game::read_value(address, value));
    return int{value};
  };
  EXPECT_TRUE(game::charm_enemies(false));
  EXPECT_EQ(byte_at(trigger), 1);
  game::spawn_upkeep();
  EXPECT_EQ(byte_at(trigger), 1);
  game::spawn_upkeep();
  EXPECT_EQ(byte_at(trigger), 0);
  Poke(trigger, std::uint8_t{9});
  game::spawn_upkeep();
  EXPECT_EQ(byte_at(trigger), 9);
  EXPECT_EQ(byte_at(character + 0x6C), 15);
}

}  // namespace

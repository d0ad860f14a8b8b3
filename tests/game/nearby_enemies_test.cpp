#include "game/nearby_enemies.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

namespace {

class NearbyEnemies : public LinkedHost {
 protected:
  std::size_t Add(std::int32_t hp, std::int32_t maxHp) {
    const float* const player = &world.As<float>("position");
    return world.AddCharacter(7, 6, hp, maxHp, player[0], player[1], player[2]);
  }
};

TEST_F(NearbyEnemies, ChangeSidesOnceTheirTriggerIsSet) {
  const game::HostAddress character = world.Character(Add(80, 100));
  const game::HostAddress holder = game::read_ptr(character + 0x58);
  std::uint8_t team = 0;
  Poke(holder + 0xC8, standin::image::UnreadableAddress());
  EXPECT_FALSE(game::charm_enemies(true));
  ASSERT_TRUE(game::read_value(character + 0x6C, team));
  EXPECT_EQ(team, 6);

  // The trigger stays when the team can't be written.
  const Pages pages(1);
  Poke(holder + 0xC8, pages.AddressOf(0));
  platform::NativeProtection previous;
  ASSERT_TRUE(platform::Protect(character, 1, platform::Protection::Read, previous));
  EXPECT_FALSE(game::charm_enemies(true));
  ASSERT_TRUE(platform::Reprotect(character, 1, previous));
  game::spawn_upkeep();
  game::spawn_upkeep();
  EXPECT_EQ(*(pages.At(0) + 0x24), 1);

  EXPECT_TRUE(game::charm_enemies(true));
  game::spawn_upkeep();
  EXPECT_EQ(*(pages.At(0) + 0x24), 1);
  game::spawn_upkeep();
  EXPECT_EQ(*(pages.At(0) + 0x24), 0);
  ASSERT_TRUE(game::read_value(character + 0x6C, team));
  EXPECT_EQ(team, 15);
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

#include "game/spawning.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/chains.h"
#include "game/spawn_request.h"
#include "standin/duskhollow/image.h"
#include "tests/fakes/clock.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

namespace {

using game::HostAddress;

class Spawning : public LinkedHost {
 protected:
  // Whether the host was asked for a character, which leaves at once, as all others do.
  bool Taken() {
    const bool taken = world.TakeSpawnRequest().has_value();
    world.ClearCharacters();
    return taken;
  }

  // Spawns once the last spawn is just long enough ago.
  bool SpawnLater(bool (*spawn)(std::string_view), std::string_view key) {
    fake_clock::Advance(500);
    return spawn(key) && Taken();
  }
};

TEST_F(Spawning, IsRefusedInACrowd) {
  constexpr std::uint32_t kSpirit = 143551000;
  const struct {
    bool (*spawn)(std::string_view);
    std::string_view key;
    int count;
    float distance;
    std::uint32_t id;
    std::uint8_t team;
    bool spawned;
  } cases[] = {
      {game::spawn_plain, "troll", 15, 20, 1, 6, true},    {game::spawn_plain, "troll", 16, 20, 1, 6, false},
      {game::spawn_plain, "troll", 30, 20.1F, 1, 6, true}, {game::spawn_i, "dung", 16, 20, 1, 6, false},
      {game::spawn_b, "pell", 3, 20, 1, 7, true},          {game::spawn_b, "pell", 4, 20, 1, 33, false},
      {game::spawn_b, "pell", 4, 20.1F, 1, 7, true},       {game::spawn_b, "pell", 16, 20, 1, 6, false},
      {game::spawn_a, "monk", 15, 30, 1, 6, true},         {game::spawn_a, "monk", 16, 30, 1, 6, false},
      {game::spawn_a, "monk", 5, 30, kSpirit, 6, true},    {game::spawn_a, "monk", 6, 30, kSpirit, 6, false},
      {game::spawn_a, "monk", 6, 30.1F, kSpirit, 6, true},
  };
  const float* const player = &world.As<float>("position");
  for (const auto& c : cases) {
    for (int i = 0; i < c.count; ++i) {
      world.AddCharacter(c.id, c.team, 100, 100, player[0], player[1], player[2] + c.distance);
    }
    EXPECT_EQ(SpawnLater(c.spawn, c.key), c.spawned) << c.key << " " << c.count << " " << c.distance;
    world.ClearCharacters();
  }
}

TEST_F(Spawning, IsRefusedWithoutAPlaceForTheRequest) {
  const HostAddress cell = game::world_chr() + 0x1E648;
  const HostAddress block = game::read_ptr(cell);
  for (const HostAddress nowhere : {HostAddress{0}, standin::image::UnreadableAddress()}) {
    Poke(cell, nowhere);
    EXPECT_FALSE(game::spawn_c("worm"));
  }
  Poke(cell, block);
  EXPECT_TRUE(game::spawn_c("worm"));
}

TEST_F(Spawning, GoesOnAfterAWriteThatFailed) {
  const Pages pages(2);
  const HostAddress block = pages.AddressOf(1) - 0xF8;
  pages.SetProtection(1, platform::Protection::Read);
  EXPECT_FALSE(game::write_spawn_request(block, {.parameterId = 35000000}));
  EXPECT_EQ(*(pages.At(1) - 0xF8 + 0x44), 1);
  std::uint32_t id = 0;
  EXPECT_TRUE(game::read_value(block + 0xF0, id));
  EXPECT_EQ(id, 35000000U);
}

TEST_F(Spawning, IsRefusedWhile32CompanionsWait) {
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(SpawnLater(game::spawn_plain, "rat")) << i;  // with three companions
  }
  EXPECT_FALSE(SpawnLater(game::spawn_plain, "rat"));
  game::spawn_upkeep();
  EXPECT_TRUE(Taken());
  EXPECT_FALSE(SpawnLater(game::spawn_c, "worm"));
  game::spawn_upkeep();
  EXPECT_TRUE(Taken());
  EXPECT_TRUE(SpawnLater(game::spawn_c, "worm"));
}

TEST_F(Spawning, RestoresAByteAsSoonAsItCan) {
  const Pages pages(1);
  *pages.At(0) = 1;
  pages.SetProtection(0, platform::Protection::Read);
  game::restore_byte_later(pages.AddressOf(0), 2);
  game::spawn_upkeep();
  world.As<std::uint8_t>("scene") = 1;
  game::spawn_upkeep();
  world.As<std::uint8_t>("scene") = 0;
  game::spawn_upkeep();
  EXPECT_EQ(*pages.At(0), 1);
  pages.SetProtection(0, platform::Protection::ReadWrite);
  game::spawn_upkeep();
  EXPECT_EQ(*pages.At(0), 0);
}

}  // namespace

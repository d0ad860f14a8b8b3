#include "game/spawning.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/chains.h"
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

TEST_F(Spawning, WritesEachCoordinateByItself) {
  constexpr std::size_t kAxes = 3;
  for (std::size_t axis = 0; axis < kAxes; ++axis) {
    world.As<float>("position", axis) = 1.5F + static_cast<float>(axis);
  }
  for (std::size_t readOnly = 0; readOnly < kAxes; ++readOnly) {
    // The coordinates up to that one are on a page that can't be written, the others behind it.
    const Pages pages(2);
    const std::size_t firstWritable = 0xB0 + (readOnly + 1) * sizeof(float);
    const HostAddress block = pages.AddressOf(1) - firstWritable;
    pages.SetProtection(0, platform::Protection::Read);
    EXPECT_FALSE(game::write_spawn_request(block, {.parameterId = 35000000}));
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
      float written = 0;
      EXPECT_TRUE(game::read_value(block + 0xB0 + axis * sizeof written, written));
      EXPECT_EQ(written, axis > readOnly ? world.As<float>("position", axis) : 0) << readOnly << " " << axis;
    }
  }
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

TEST_F(Spawning, OfASpiritNeedsRoomFartherOffThanAnyOther) {
  const float* const player = &world.As<float>("position");
  for (int i = 0; i < 16; ++i) {
    world.AddCharacter(1, 15, 100, 100, player[0] + 25, player[1], player[2]);
  }
  EXPECT_FALSE(SpawnLater(game::spawn_a, "monk"));
  EXPECT_TRUE(SpawnLater(game::spawn_c, "worm"));
  EXPECT_TRUE(SpawnLater(game::spawn_a, "monk")) << "with nobody left";
}

TEST_F(Spawning, IsNotSoonerForADeath) {
  EXPECT_TRUE(SpawnLater(game::spawn_c, "worm"));
  world.As<std::int32_t>("hp") = 0;
  game::spawn_upkeep();
  world.As<std::int32_t>("hp") = 1000;
  fake_clock::Advance(499);
  EXPECT_FALSE(game::spawn_c("worm"));
  fake_clock::Advance(1);
  EXPECT_TRUE(game::spawn_c("worm"));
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

#include "game/spawning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/chains.h"
#include "game/spawn_request.h"
#include "game/spawn_tables.h"
#include "standin/duskhollow/image.h"
#include "tests/fakes/clock.h"
#include "tests/game/linked_host.h"
#include "tests/game/test_pages.h"

namespace {

using game::HostAddress;
using Ids = std::vector<std::uint32_t>;

constexpr std::uint32_t kParvek = 143551000;

class Spawning : public LinkedHost {
 protected:
  Spawning() { world.As<std::int32_t>("level") = 1; }

  void Crowd(int count, float distance, std::uint32_t id = 1, std::uint8_t team = 6) {
    const float* const player = &world.As<float>("position");
    for (int i = 0; i < count; ++i) {
      world.AddCharacter(id, team, 100, 100, player[0], player[1], player[2] + distance);
    }
  }

  // The parameter id that the host is asked for, 0 for none. The host takes the request and the character leaves.
  std::uint32_t Taken() {
    const auto spawn = world.TakeSpawnRequest();
    world.ClearCharacters();
    return spawn ? spawn->id : 0;
  }

  // Spawns once the last spawn is long enough ago, and tells what the host was asked for.
  std::uint32_t SpawnLater(bool (*spawn)(std::string_view), std::string_view key) {
    fake_clock::Advance(500);
    return spawn(key) ? Taken() : 0;
  }

  // What the upkeep asks the host for over the next passes.
  Ids Companions() {
    Ids ids;
    for (int pass = 0; pass < 6; ++pass) {
      game::spawn_upkeep();
      if (const std::uint32_t id = Taken(); id != 0) {
        ids.push_back(id);
      }
    }
    return ids;
  }

  HostAddress RequestByte() const { return world.SpawnBlock() + 0x44; }
};

TEST_F(Spawning, FillsTheWholeRequest) {
  world.As<float>("position", 1) = 0.25F;
  world.As<float>("position", 2) = -7;
  const struct {
    bool (*spawn)(std::string_view);
    std::string_view key;
    std::string_view request;
  } cases[] = {
      {game::spawn_plain, "skeleton", "35000000 35000000 mode 0 values 77 0 c3500 at 12.5 0.25 -7"},
      {game::spawn_g, "wolf", "31810000 31810000 mode 0 values 77 0 c3181 at 12.5 0.25 -7"},
      {game::spawn_a, "parvek", "143551000 143551000 mode 0 values 77 0 c>355 at 12.5 0.25 -7"},
      {game::spawn_i, "dung", "533230079 533230000 mode 1 values 23231 1045520705 c0000 at 12.5 0.25 -7"},
  };
  for (const auto& c : cases) {
    Poke(world.SpawnBlock() + 0x17C, std::int32_t{77});  // only an invader has it overwritten
    Poke(world.SpawnBlock() + 0x58, std::uint32_t{0xFFFFFFFF});
    Poke(world.SpawnBlock() + 0xFC, std::uint32_t{0xFFFFFFFF});
    fake_clock::Advance(500);
    ASSERT_TRUE(c.spawn(c.key)) << c.key;
    const auto spawn = world.TakeSpawnRequest();
    ASSERT_TRUE(spawn.has_value()) << c.key;
    std::ostringstream request;
    request << spawn->id << " " << spawn->secondId << " mode " << spawn->mode << " values " << spawn->valueA << " "
            << spawn->valueB << " " << spawn->model << " at " << spawn->x << " " << spawn->y << " " << spawn->z;
    EXPECT_EQ(request.str(), c.request);
    for (const HostAddress offset : {HostAddress{0x58}, HostAddress{0xFC}}) {
      std::uint32_t zero = 1;
      EXPECT_TRUE(game::read_value(world.SpawnBlock() + offset, zero));
      EXPECT_EQ(zero, 0U);
    }
  }
}

TEST_F(Spawning, KnowsEveryKeyOfItsFamilyAndNoOther) {
  const auto expect_all = [this](const auto& table, bool (*spawn)(std::string_view)) {
    std::set<std::string_view> keys;
    for (const auto& row : table) {
      EXPECT_TRUE(keys.insert(row.key).second) << row.key;
      EXPECT_NE(SpawnLater(spawn, row.key), 0U) << row.key;
      game::forget_spawns();
    }
    for (const std::string_view unknown : {"", "Rat", "rat ", "dun", "nobody"}) {
      EXPECT_EQ(SpawnLater(spawn, unknown), 0U) << unknown;
    }
  };
  expect_all(game::kSpawnTable, game::spawn_plain);
  expect_all(game::kSpawnCTable, game::spawn_c);
  expect_all(game::kSpawnGTable, game::spawn_g);
  expect_all(game::kSpawnBTable, game::spawn_b);
  expect_all(game::kSpawnATable, game::spawn_a);
  expect_all(game::kSpawnITable, game::spawn_i);
}

TEST_F(Spawning, PicksTheTierOfThePlayersLevel) {
  const auto& ids = game::kSpawnCTable[1].ids;
  const struct {
    std::int32_t level;
    std::size_t tier;
  } cases[] = {{-2147483647, 0}, {-10, 0}, {9, 0}, {10, 1}, {89, 8}, {95, 9}, {100, 9}, {250, 9}, {2147483647, 9}};
  for (const auto& c : cases) {
    world.As<std::int32_t>("level") = c.level;
    EXPECT_EQ(SpawnLater(game::spawn_c, game::kSpawnCTable[1].key), ids[c.tier]) << c.level;
  }
  world.Break("level");
  EXPECT_EQ(SpawnLater(game::spawn_c, game::kSpawnCTable[1].key), ids[0]);
}

TEST_F(Spawning, WaitsHalfASecondBetweenSpawns) {
  const auto spawn_after = [this](std::int64_t milliseconds, bool (*spawn)(std::string_view), std::string_view key) {
    fake_clock::Advance(milliseconds);
    const bool spawned = spawn(key);
    Taken();
    return spawned;
  };
  EXPECT_TRUE(spawn_after(0, game::spawn_c, "worm"));
  EXPECT_FALSE(spawn_after(300, game::spawn_c, "worm"));
  EXPECT_FALSE(spawn_after(100, game::spawn_b, "pell"));
  EXPECT_FALSE(spawn_after(99, game::spawn_i, "dung"));
  EXPECT_TRUE(spawn_after(1, game::spawn_a, "monk"));
  world.As<std::int32_t>("hp") = 0;
  game::spawn_upkeep();
  EXPECT_FALSE(spawn_after(499, game::spawn_g, "lion"));
}

TEST_F(Spawning, RefusesWhenTheRequestCannotBeMade) {
  Poke(RequestByte(), std::uint8_t{1});
  EXPECT_FALSE(game::spawn_c("worm"));
  Poke(RequestByte(), std::uint8_t{0});
  world.Break("position");
  EXPECT_FALSE(game::spawn_c("worm"));
  world.Mend("position");
  const HostAddress cell = game::world_chr() + 0x1E648;
  const HostAddress block = game::read_ptr(cell);
  for (const HostAddress nowhere : {HostAddress{0}, standin::image::UnreadableAddress()}) {
    Poke(cell, nowhere);
    EXPECT_FALSE(game::spawn_c("worm"));
  }
  Poke(cell, block);
  EXPECT_FALSE(world.TakeSpawnRequest().has_value());
  EXPECT_TRUE(game::spawn_c("worm"));
}

TEST_F(Spawning, GoesOnAfterAWriteThatFailed) {
  TestPages pages;
  const HostAddress block = TestPages::Address(1, -0xF8);
  TestPages::Protect(1, 1, platform::Protection::Read);
  EXPECT_FALSE(game::write_spawn_request(block, {.parameterId = 35000000}));
  EXPECT_EQ(TestPages::Bytes()[platform::kPageSize - 0xF8 + 0x44], 1);
  std::uint32_t id = 0;
  EXPECT_TRUE(game::read_value(block + 0xF0, id));
  EXPECT_EQ(id, 35000000U);
}

TEST_F(Spawning, IsRefusedInACrowd) {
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
      {game::spawn_b, "pell", 4, 20.1F, 1, 7, true},       {game::spawn_b, "pell", 15, 20, 1, 6, true},
      {game::spawn_b, "pell", 16, 20, 1, 6, false},        {game::spawn_a, "monk", 15, 30, 1, 6, true},
      {game::spawn_a, "monk", 16, 30, 1, 6, false},        {game::spawn_a, "monk", 5, 30, kParvek, 6, true},
      {game::spawn_a, "monk", 6, 30, kParvek, 6, false},   {game::spawn_a, "monk", 6, 30.1F, kParvek, 6, true},
  };
  for (const auto& c : cases) {
    Crowd(c.count, c.distance, c.id, c.team);
    EXPECT_EQ(SpawnLater(c.spawn, c.key) != 0, c.spawned) << c.key << " " << c.count << " " << c.distance;
    world.ClearCharacters();
  }
}

TEST_F(Spawning, CountsSpiritsOnly) {
  EXPECT_EQ(game::count_spirits(), 0);
  Crowd(2, 30, kParvek);
  Crowd(3, -5, game::kSpawnATable[11].id);
  Crowd(4, 1, 35000000);
  Crowd(1, 31, kParvek);
  EXPECT_EQ(game::count_spirits(), 5);
}

TEST_F(Spawning, BringsCompanionsOneAPass) {
  const struct {
    std::string_view key;
    std::int32_t level;
    std::uint32_t id;
    Ids companions;
  } cases[] = {
      {"rat", 50, 40900020, {40900020, 40900020, 40900020}}, {"rat", 0, 40800010, {40800010, 40800010, 40800010}},
      {"villager", 0, 41010000, {41010000, 41110000}},       {"celebrant", 20, 30702000, {30702000, 30702000}},
      {"basilisk", 0, 41500000, {41500000, 41500000}},       {"skeleton", 10, 35100000, {}},
  };
  for (const auto& c : cases) {
    world.As<std::int32_t>("level") = c.level;
    EXPECT_EQ(SpawnLater(game::spawn_plain, c.key), c.id) << c.key;
    EXPECT_EQ(Companions(), c.companions) << c.key;
  }
}

TEST_F(Spawning, KeepsCompanionsWaitingUntilTheHostIsFree) {
  ASSERT_TRUE(game::spawn_plain("villager"));
  game::spawn_upkeep();
  EXPECT_EQ(Taken(), 41010000U);
  world.As<std::uint8_t>("scene") = 1;
  EXPECT_EQ(Companions(), Ids{});
  world.As<std::uint8_t>("scene") = 0;
  EXPECT_EQ(Companions(), (Ids{41010000, 41110000}));
}

TEST_F(Spawning, ForgetsCompanionsWithThePlayer) {
  EXPECT_EQ(SpawnLater(game::spawn_plain, "rat"), 40800010U);
  world.As<std::int32_t>("hp") = 0;
  EXPECT_EQ(Companions(), Ids{});
  world.As<std::int32_t>("hp") = 1;
  EXPECT_EQ(Companions(), Ids{});
  EXPECT_EQ(SpawnLater(game::spawn_plain, "rat"), 40800010U);
  world.SetLoading(true);
  game::spawn_upkeep();
  world.SetLoading(false);
  EXPECT_EQ(Companions(), Ids{});
}

TEST_F(Spawning, IsRefusedWhile32CompanionsWait) {
  for (int i = 0; i < 11; ++i) {
    EXPECT_NE(SpawnLater(game::spawn_plain, "rat"), 0U) << i;
  }
  EXPECT_EQ(SpawnLater(game::spawn_plain, "rat"), 0U);
  game::spawn_upkeep();
  EXPECT_NE(Taken(), 0U);
  EXPECT_EQ(SpawnLater(game::spawn_c, "worm"), 0U);
  game::spawn_upkeep();
  EXPECT_NE(Taken(), 0U);
  EXPECT_NE(SpawnLater(game::spawn_c, "worm"), 0U);
}

TEST_F(Spawning, RestoresAByteAsSoonAsItCan) {
  TestPages pages;
  TestPages::Bytes()[0] = 1;
  TestPages::Protect(0, 1, platform::Protection::Read);
  game::restore_byte_later(TestPages::Address(0), 2);
  game::spawn_upkeep();
  world.As<std::uint8_t>("scene") = 1;
  game::spawn_upkeep();
  world.As<std::uint8_t>("scene") = 0;
  game::spawn_upkeep();
  EXPECT_EQ(TestPages::Bytes()[0], 1);
  TestPages::Protect(0, 1, platform::Protection::ReadWrite);
  game::spawn_upkeep();
  EXPECT_EQ(TestPages::Bytes()[0], 0);
}

}  // namespace

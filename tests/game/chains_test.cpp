#include "game/chains.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;
using Chain = HostAddress (*)();

HostAddress Level() {
  return game::player_data(game::player_data_offset::kLevel);
}
HostAddress GravityFlag() {
  return game::player_field(game::kGravityFlag);
}

class PointerChain : public LinkedHost {
 protected:
  struct Row {
    const char* value;  // where the chain ends
    Chain chain;
    std::vector<HostAddress> cells;  // the pointers on the way, in order
  };

  std::vector<Row> Rows() const {
    const game::HostGlobals& globals = game::host_globals();
    const HostAddress worldCharacters = game::world_chr();
    const HostAddress player = game::player();
    const HostAddress modules = game::player_modules();
    const std::vector toPlayer{globals.wcm, worldCharacters + 0x10EF8, game::player_slot()};
    const auto player_with = [&](std::vector<HostAddress> more) {
      more.insert(more.begin(), toPlayer.begin(), toPlayer.end());
      return more;
    };
    return {
        {"gravity_flag", GravityFlag, toPlayer},
        {"scale", game::body_scale_ptr, player_with({player + 0x58})},
        {"hp", game::hp_ptr, player_with({player + 0x190, modules})},
        {"max_hp", game::max_hp_ptr, player_with({player + 0x190, modules})},
        {"fp", game::mp_ptr, player_with({player + 0x190, modules})},
        {"max_fp", game::max_mp_ptr, player_with({player + 0x190, modules})},
        {"stamina", game::sp_ptr, player_with({player + 0x190, modules})},
        {"max_stamina", game::max_sp_ptr, player_with({player + 0x190, modules})},
        {"animation", game::anim_ptr, player_with({player + 0x190, modules + 0x80})},
        {"hold", game::animation_hold_ptr, player_with({player + 0x190, modules + 0x58})},
        {"speed", game::animation_speed_ptr, player_with({player + 0x190, modules + 0x28})},
        {"level", Level, {globals.gdm, game::read_ptr(globals.gdm) + 0x8}},
        {"cycle", game::game_data_field, {globals.gdm}},
    };
  }
};

TEST_F(PointerChain, LeadsToTheHostsValue) {
  for (const Row& row : Rows()) {
    EXPECT_EQ(row.chain(), standin::AddressOf(world.At(row.value))) << row.value;
  }
  EXPECT_EQ(game::spawn_block(), world.SpawnBlock());
  EXPECT_EQ(game::event_flags(), standin::AddressOf(&world.Flag(0)));
  EXPECT_EQ(game::switch_block(), standin::AddressOf(world.At("switches")));
}

TEST_F(PointerChain, StopsAtTheFirstUnreadableStep) {
  for (const Row& row : Rows()) {
    for (const HostAddress cell : row.cells) {
      const HostAddress intact = game::read_ptr(cell);
      Poke(cell, HostAddress{0});
      EXPECT_EQ(row.chain(), 0U) << row.value;
      Poke(cell, standin::image::UnreadableAddress());
      std::uint8_t byte;
      EXPECT_FALSE(game::read_value(row.chain(), byte)) << row.value;
      EXPECT_TRUE(cell == row.cells.back() || row.chain() == 0) << row.value;
      Poke(cell, intact);
    }
    EXPECT_EQ(row.chain(), standin::AddressOf(world.At(row.value)));
  }
}

TEST_F(PointerChain, ReadsThePositionWholeOrNotAtAll) {
  world.As<float>("position", 1) = -3;
  game::Position position{1, 2, 3};
  EXPECT_TRUE(game::player_position(position));
  EXPECT_EQ(position.x, 12.5F);
  EXPECT_EQ(position.y, -3);
  EXPECT_EQ(position.z, 12.5F);
  position = {1, 2, 3};
  world.Break("position");
  EXPECT_FALSE(game::player_position(position));
  EXPECT_EQ(position.x, 1);
  world.Mend("position");
  world.SetLoading(true);
  EXPECT_FALSE(game::player_position(position));
}

TEST_F(PointerChain, ReadsAndWritesFlagsAndTheReturnGrace) {
  std::uint8_t flag = 7;
  EXPECT_TRUE(game::write_flag_byte(0x1234, 0xA5));
  EXPECT_EQ(world.Flag(0x1234), 0xA5);
  EXPECT_TRUE(game::read_flag_byte(0x1234, flag));
  EXPECT_EQ(flag, 0xA5);
  std::int32_t grace = 0;
  EXPECT_TRUE(game::read_game_man_i32(grace));
  EXPECT_EQ(grace, world.As<std::int32_t>("return_grace"));
  world.Break("scene");
  world.Break("return_grace");
  EXPECT_FALSE(game::write_flag_byte(0x1234, 1));
  EXPECT_FALSE(game::read_flag_byte(0x1234, flag));
  EXPECT_EQ(flag, 0xA5);
  EXPECT_FALSE(game::read_game_man_i32(grace));
  EXPECT_EQ(grace, world.As<std::int32_t>("return_grace"));
}

TEST_F(PointerChain, LeadsNowhereBeforeTheLink) {
  const std::vector<Row> rows = Rows();
  game::forget_link();
  for (const Row& row : rows) {
    EXPECT_EQ(row.chain(), 0U) << row.value;
  }
  EXPECT_EQ(game::spawn_block(), 0U);
  EXPECT_EQ(game::event_flags(), 0U);
  EXPECT_EQ(game::switch_block(), 0U);
  std::int32_t grace = 0;
  EXPECT_FALSE(game::read_game_man_i32(grace));
}

}  // namespace

// Tests of host objects that can only be built in memory. tests/effects/results.txt covers all others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "game/chains.h"
#include "game/characters.h"
#include "game/nearby_enemies.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

namespace {

using game::HostAddress;
using platform::Protection;
using standin::image::UnreadableAddress;

class HostObjects : public LinkedHost {
 protected:
  HostAddress AddEnemy() {
    const float* const player = &world.As<float>("position");
    return world.Character(world.AddCharacter(7, 6, 80, 100, player[0], player[1], player[2]));
  }
};

// A failed step must end the chain even if the next offset, used as an address, is readable.
TEST_F(HostObjects, AChainEndsAtTheFirstUnreadableStep) {
  const HostAddress value = 7;
  const HostAddress readable = standin::AddressOf(&value);
  ASSERT_EQ(game::step(readable, 0), value);
  const HostAddress nowhere = game::step(UnreadableAddress(), 0);
  EXPECT_EQ(game::step(nowhere, readable), 0U);
  EXPECT_EQ(game::field(nowhere, readable), 0U);
}

TEST_F(HostObjects, SpecialEffectsEndAt256) {
  constexpr std::int32_t kMarker = 9621;
  for (const std::size_t index : {0U, 255U, 256U}) {
    std::vector<std::int32_t> ids(300, 17);
    ids[index] = kMarker;
    world.SetSpecialEffects(ids);
    EXPECT_EQ(game::in_safe_area(), index < 256) << index;
  }
}

TEST_F(HostObjects, CollectsTheFirst512CharactersInOrder) {
  std::vector<HostAddress> expected(513);
  std::ranges::generate(expected, [&] { return AddEnemy(); });
  expected.pop_back();
  game::collect_characters();
  EXPECT_EQ(game::characters(), expected);
}

TEST_F(HostObjects, ACharmTriggersEvenIfTheTeamCannotBeWritten) {
  const HostAddress character = AddEnemy();
  const Pages pages(1);
  Poke(game::read_ptr(character + 0x58) + 0xC8, pages.AddressOf(0));
  platform::NativeProtection previous;
  ASSERT_TRUE(platform::Protect(character, 1, Protection::Read, previous));
  EXPECT_FALSE(game::charm_enemies(true));
  ASSERT_TRUE(platform::Reprotect(character, 1, previous));
  game::spawn_upkeep();
  game::spawn_upkeep();
  EXPECT_EQ(*(pages.At(0) + 0x24), 1);
}

TEST_F(HostObjects, ASpawnRequestContinuesAfterAFailedWrite) {
  const std::array<float, 3> position{1.5F, 2.5F, 3.5F};
  Poke(standin::AddressOf(world.At("position")), position);
  for (std::size_t readOnly = 1; readOnly <= position.size(); ++readOnly) {
    const Pages pages(2);
    const HostAddress block = pages.AddressOf(1) - (0xB0 + readOnly * sizeof(float));
    pages.SetProtection(0, Protection::Read);
    EXPECT_FALSE(game::write_spawn_request(block, {.parameterId = 35000000}));
    std::array<float, 3> expected = position;
    std::fill_n(expected.begin(), readOnly, 0.0F);
    std::array<float, 3> written{};
    EXPECT_TRUE(game::read_value(block + 0xB0, written));
    EXPECT_EQ(written, expected);
  }
  const Pages pages(2);
  pages.SetProtection(1, Protection::Read);
  EXPECT_FALSE(game::write_spawn_request(pages.AddressOf(1) - 0xF8, {.parameterId = 35000000}));
  EXPECT_EQ(*(pages.At(1) - 0xF8 + 0x44), 1) << "the request byte is written last";
}

TEST_F(HostObjects, AByteIsRestoredOnceItIsWritable) {
  const Pages pages(1);
  *pages.At(0) = 1;
  pages.SetProtection(0, Protection::Read);
  game::restore_byte_later(pages.AddressOf(0), 2);
  game::spawn_upkeep();
  game::spawn_upkeep();
  EXPECT_EQ(*pages.At(0), 1);
  pages.SetProtection(0, Protection::ReadWrite);
  game::spawn_upkeep();
  EXPECT_EQ(*pages.At(0), 0);
}

}  // namespace

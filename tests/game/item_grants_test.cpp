#include "game/host_functions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "game/game_link.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;
namespace image = standin::image;

class ItemGrant : public LinkedHost {
 protected:
  void ExpectGrant(HostAddress manager) {
    EXPECT_TRUE(game::grant_item(1, 1));
    const auto calls = world.TakeCalls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].context[0], manager);
    EXPECT_EQ(calls[0].context[1], 0U);
    EXPECT_EQ(calls[0].count, 1U);
    EXPECT_TRUE(calls[0].blank);
  }
};

TEST_F(ItemGrant, NeedsTheFunctionAndAManagerThatCanBeAnObject) {
  for (const HostAddress none : {HostAddress{0}, HostAddress{0xFFFF}}) {
    image::Cells().itemManager = none;
    EXPECT_FALSE(game::grant_item(1, 1)) << none;
  }
  image::Cells().itemManager = 0x10000;
  ExpectGrant(0x10000);
  ASSERT_TRUE(image::Remove("item"));
  Relink();
  EXPECT_FALSE(game::grant_item(1, 1));
  EXPECT_TRUE(world.TakeCalls().empty());
}

TEST_F(ItemGrant, FollowsTheLegacyDisplacementFromItsEnd) {
  const standin::World legacy(standin::ItemVariant::Legacy);
  log.Take();
  Relink();
  EXPECT_TRUE(log.Take().at(0).ends_with("(legacy)"));
  ExpectGrant(image::Cells().itemManager);
  const HostAddress reference = game::host_globals().itemReference;
  const std::int32_t backwards = -8;
  ASSERT_TRUE(game::write_code(reference, &backwards, sizeof backwards));
  ExpectGrant(game::read_ptr(reference - 4));
}

TEST_F(ItemGrant, PreparesTheRecordBeforeItLooksForTheManager) {
  EXPECT_TRUE(game::grant_item(7, 2));
  const auto calls = world.TakeCalls();
  ASSERT_EQ(calls.size(), 1U);
  const auto [record, result] = std::pair(calls[0].record, calls[0].result);
  Poke(record, std::uint32_t{9});
  Poke(record + 0x10, std::uint32_t{9});
  Poke(record + 0x14, std::uint32_t{0xAB});  // what the host keeps in the rest of the record is its own
  Poke(result + 60, std::uint32_t{0xCD});
  image::Cells().itemManager = 0;
  EXPECT_FALSE(game::grant_item(8, 3));
  std::array<std::uint32_t, 8> fields;
  std::uint32_t answer = 0;
  ASSERT_TRUE(game::read_value(record, fields) && game::read_value(result + 60, answer));
  EXPECT_EQ(fields, (std::array<std::uint32_t, 8>{1, 8, 3, ~0U, ~0U, 0xAB, 0, 0}));
  EXPECT_EQ(answer, 0U);

  ASSERT_TRUE(image::Remove("item"));
  Relink();
  EXPECT_FALSE(game::grant_item(9, 4));
  ASSERT_TRUE(game::read_value(record, fields));
  EXPECT_EQ(fields[1], 8U) << "without the function nothing is prepared";
  Poke(record + 0x14, std::uint32_t{0});
}

}  // namespace

#include "game/host_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "game/game_link.h"
#include "platform/memory.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;
namespace image = standin::image;

class Warp : public LinkedHost {
 protected:
  const HostAddress context = game::read_ptr(game::host_globals().lem);
};

TEST_F(Warp, CountsGracesFromAThousand) {
  EXPECT_TRUE(game::warp_to(std::numeric_limits<std::int32_t>::min()));
  const auto calls = world.TakeCalls();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].argument, -2147484648);
  EXPECT_EQ(calls[0].context[0], game::read_ptr(context + 0x18));
  EXPECT_EQ(calls[0].context[1], game::read_ptr(context + 0x8));
}

TEST_F(Warp, RefusesWithoutAnArgumentOrTheFunction) {
  for (const HostAddress cell : {context + 0x18, context + 0x8}) {
    const HostAddress intact = game::read_ptr(cell);
    Poke(cell, HostAddress{0});
    EXPECT_FALSE(game::warp_to(1000));
    Poke(cell, intact);
  }
  ASSERT_TRUE(image::Remove("warp"));
  Relink();
  EXPECT_FALSE(game::warp_to(1000));
  EXPECT_TRUE(world.TakeCalls().empty());
}

class HiddenPatch : public LinkedHost {
 protected:
  const std::span<const std::uint8_t, 2> jump = image::PatchedJump();
  const std::vector<std::uint8_t> intact{jump.begin(), jump.end()};
  const HostAddress address = standin::AddressOf(jump.data());
};

TEST_F(HiddenPatch, WaitsForTheJumpAndRemembersIt) {
  ASSERT_TRUE(image::Remove("patch"));
  EXPECT_FALSE(game::set_hidden_patch());
  EXPECT_TRUE(game::clear_hidden_patch());
  ASSERT_TRUE(image::Plant("patch"));
  EXPECT_TRUE(game::set_hidden_patch());
  EXPECT_TRUE(game::clear_hidden_patch());

  const std::array<std::uint8_t, 10> otherCode{};
  ASSERT_TRUE(game::write_code(address, otherCode.data(), otherCode.size()));
  EXPECT_TRUE(game::set_hidden_patch());
  EXPECT_EQ(jump[0], 0x90);
  EXPECT_EQ(jump[1], 0x90);
}

TEST_F(HiddenPatch, RefusesWhenTheJumpCannotBeRead) {
  ASSERT_TRUE(game::set_hidden_patch());
  ASSERT_TRUE(game::clear_hidden_patch());
  platform::NativeProtection previous;
  ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
  EXPECT_FALSE(game::set_hidden_patch());
  EXPECT_TRUE(game::clear_hidden_patch());
  ASSERT_TRUE(platform::Reprotect(address, 1, previous));
  EXPECT_TRUE(std::ranges::equal(jump, intact));
}

}  // namespace

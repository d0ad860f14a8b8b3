#include "game/host_functions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/memory.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;
namespace image = standin::image;

class HostFunctions : public LinkedHost {
 protected:
  // Expects exactly one host call since the last TakeCall, and returns it.
  standin::HostCall TakeCall() {
    const auto calls = world.TakeCalls();
    EXPECT_EQ(calls.size(), 1U);
    return calls.empty() ? standin::HostCall{} : calls[0];
  }
};

TEST_F(HostFunctions, AWarpPassesBothContexts) {
  const HostAddress context = game::read_ptr(game::host_globals().lem);
  EXPECT_TRUE(game::warp_to(1000));
  const standin::HostCall call = TakeCall();
  EXPECT_EQ(call.context[0], game::read_ptr(context + 0x18));
  EXPECT_EQ(call.context[1], game::read_ptr(context + 0x8));
}

TEST_F(HostFunctions, LegacyGrantResolvesANegativeDisplacement) {
  const standin::World legacy(standin::ItemVariant::Legacy);
  game::forget_link();
  ASSERT_TRUE(game::init());
  const HostAddress reference = game::host_globals().itemReference;
  const std::int32_t backwards = -8;
  ASSERT_TRUE(game::write_code(reference, &backwards, sizeof backwards));
  EXPECT_TRUE(game::grant_item(1, 1));
  EXPECT_EQ(TakeCall().context[0], game::read_ptr(reference - 4));
}

TEST_F(HostFunctions, GrantFillsItsRecordBeforeReadingTheManager) {
  EXPECT_TRUE(game::grant_item(7, 2));
  const standin::HostCall call = TakeCall();
  EXPECT_TRUE(call.blank);
  EXPECT_EQ(call.context[1], 0U);
  Poke(call.record, std::uint32_t{9});
  Poke(call.record + 0x10, std::uint32_t{9});
  Poke(call.record + 0x14, std::uint32_t{0xAB});  // the rest of the record is the host's and must not change
  Poke(call.result + 60, std::uint32_t{0xCD});
  image::Cells().itemManager = 0xFFFF;  // lower than any object's address
  EXPECT_FALSE(game::grant_item(8, 3));
  std::array<std::uint32_t, 8> fields;
  std::uint32_t answer = 0;
  ASSERT_TRUE(game::read_value(call.record, fields) && game::read_value(call.result + 60, answer));
  EXPECT_EQ(fields, (std::array<std::uint32_t, 8>{1, 8, 3, ~0U, ~0U, 0xAB, 0, 0}));
  EXPECT_EQ(answer, 0U);
  Poke(call.record + 0x14, std::uint32_t{0});
  image::Cells().itemManager = 0x10000;
  EXPECT_TRUE(game::grant_item(8, 3));
  EXPECT_EQ(TakeCall().context[0], 0x10000U);
}

TEST_F(HostFunctions, HiddenPatchIsFoundOnce) {
  const auto jump = image::PatchedJump();
  const HostAddress address = standin::AddressOf(jump.data());
  EXPECT_TRUE(game::set_hidden_patch());
  EXPECT_TRUE(game::clear_hidden_patch());
  platform::NativeProtection previous;
  ASSERT_TRUE(platform::Protect(address, 1, platform::Protection::NoAccess, previous));
  EXPECT_FALSE(game::set_hidden_patch());
  EXPECT_TRUE(game::clear_hidden_patch()) << "nothing to restore";
  ASSERT_TRUE(platform::Reprotect(address, 1, previous));

  const std::array<std::uint8_t, 10> otherCode{};
  ASSERT_TRUE(game::write_code(address, otherCode.data(), otherCode.size()));
  EXPECT_TRUE(game::set_hidden_patch());
  EXPECT_EQ(jump[0], 0x90);
  EXPECT_EQ(jump[1], 0x90);
}

}  // namespace

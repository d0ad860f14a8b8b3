#include "game/chains.h"

#include <gtest/gtest.h>

#include "tests/game/linked_host.h"

namespace {

using game::HostAddress;

using PointerChain = LinkedHost;

// What lies at an offset from nowhere may well be readable.
TEST_F(PointerChain, StopsAtTheFirstUnreadableStep) {
  const HostAddress value = 7;
  const HostAddress readable = standin::AddressOf(&value);
  ASSERT_EQ(game::step(readable, 0), value);
  const HostAddress nowhere = game::step(standin::image::UnreadableAddress(), 0);
  EXPECT_EQ(game::step(nowhere, readable), 0U);
  EXPECT_EQ(game::field(nowhere, readable), 0U);
}

}  // namespace

#include "game/host_memory.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/memory.h"
#include "tests/game/test_pages.h"

namespace {

using game::HostAddress;
using platform::Protection;

TEST(HostMemory, RefusesNoAddressNoBufferAndNoBytes) {
  TestPages pages;
  const HostAddress place = TestPages::Address(0);
  std::uint32_t value = 7;
  EXPECT_FALSE(game::read(0, &value, 4));
  EXPECT_FALSE(game::read(place, nullptr, 4));
  EXPECT_FALSE(game::read(place, &value, 0));
  EXPECT_FALSE(game::write(0, &value, 4));
  EXPECT_FALSE(game::write(place, nullptr, 4));
  EXPECT_FALSE(game::write(place, &value, 0));
  EXPECT_FALSE(game::write_code(0, &value, 4));
  EXPECT_FALSE(game::write_code(place, nullptr, 4));
  EXPECT_FALSE(game::write_code(place, &value, 0));
  EXPECT_EQ(value, 7U);
  EXPECT_EQ(TestPages::Bytes()[0], 0);
}

TEST(HostMemory, GoesOnAfterAPageThatCannotBeTouched) {
  TestPages pages;
  TestPages::Bytes()[platform::kPageSize] = 9;
  TestPages::Protect(1, 1, Protection::NoAccess);
  TestPages::Protect(2, 1, Protection::Read);
  std::uint64_t value = 7;
  for (const std::ptrdiff_t offset : {-7, -1, 0, 1, 4095}) {
    EXPECT_FALSE(game::read_value(TestPages::Address(1, offset), value)) << offset;
    EXPECT_FALSE(game::write_value(TestPages::Address(1, offset), value)) << offset;
    EXPECT_EQ(game::read_ptr(TestPages::Address(1, offset)), 0U) << offset;
  }
  EXPECT_EQ(value, 7U);
  EXPECT_TRUE(game::read_value(TestPages::Address(1, -8), value));
  EXPECT_TRUE(game::read_value(TestPages::Address(2), value));
  EXPECT_FALSE(game::write_value(TestPages::Address(2), value));
}

TEST(HostMemory, WritesCodeAndPutsTheProtectionBack) {
  TestPages pages;
  TestPages::Protect(0, 2, Protection::ReadExecute);
  const std::array<std::uint8_t, 4> code{0x90, 0x90, 0x90, 0xC3};
  const HostAddress acrossTwoPages = TestPages::Address(1, -2);
  ASSERT_TRUE(game::write_code(acrossTwoPages, code.data(), code.size()));
  EXPECT_TRUE(game::guarded_call(acrossTwoPages, 0, 0, 0));
  platform::PageRegion region;
  ASSERT_TRUE(platform::QueryPages(TestPages::Address(0), region));
  EXPECT_TRUE(region.executable);
  EXPECT_FALSE(game::write(acrossTwoPages, code.data(), code.size()));
  EXPECT_FALSE(game::write_code(0x10, code.data(), code.size()));
}

std::array<std::uint64_t, 4> received;

__attribute__((ms_abi)) std::uint64_t Receive(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
  received = {a, b, c, d};
  return 0;
}

TEST(HostMemory, CallsWithTheArgumentsInOrderAndSurvivesAFault) {
  TestPages pages;
  const auto function = reinterpret_cast<HostAddress>(&Receive);
  EXPECT_TRUE(game::guarded_call(function, 1, ~std::uint64_t{0}, 3, 4));
  EXPECT_EQ(received, (std::array<std::uint64_t, 4>{1, ~std::uint64_t{0}, 3, 4}));
  EXPECT_TRUE(game::guarded_call(function, 5, 6, 7));
  EXPECT_EQ(received[2], 7U);
  EXPECT_FALSE(game::guarded_call(0, 1, 2, 3));
  TestPages::Protect(0, 1, Protection::NoAccess);
  EXPECT_FALSE(game::guarded_call(TestPages::Address(0), 1, 2, 3, 4));
}

}  // namespace

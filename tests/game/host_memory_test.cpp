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

// The protections of the first two test pages, in the system's own numbers.
std::array<platform::NativeProtection, 2> ProtectionsNow() {
  std::array<platform::NativeProtection, 2> now{};
  for (std::size_t page = 0; page < now.size(); ++page) {
    EXPECT_TRUE(platform::Protect(TestPages::Address(page), 1, Protection::ReadWrite, now[page]));
    EXPECT_TRUE(platform::Reprotect(TestPages::Address(page), 1, now[page]));
  }
  return now;
}

TEST(HostMemory, WritesCodeAndLeavesEveryProtectionAsItWas) {
  TestPages pages;
  const std::array<std::uint8_t, 4> code{0x90, 0x90, 0x90, 0xC3};
  const HostAddress acrossTwoPages = TestPages::Address(1, -2);
  const void* const unreadable = &TestPages::Bytes()[2 * platform::kPageSize];
  TestPages::Protect(2, 1, Protection::NoAccess);
  for (const Protection protection : {Protection::NoAccess, Protection::Read, Protection::ReadWrite,
                                      Protection::ReadWriteExecute, Protection::ReadExecute}) {
    TestPages::Protect(0, 2, protection);
    const auto before = ProtectionsNow();
    EXPECT_TRUE(game::write_code(acrossTwoPages, code.data(), code.size()));
    EXPECT_EQ(ProtectionsNow(), before) << static_cast<int>(protection);
    EXPECT_FALSE(game::write_code(acrossTwoPages, unreadable, code.size()));
    EXPECT_EQ(ProtectionsNow(), before) << "after a write that failed, " << static_cast<int>(protection);
  }
  EXPECT_TRUE(game::guarded_call(acrossTwoPages, 0, 0, 0));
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

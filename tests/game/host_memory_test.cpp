#include "game/host_memory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/memory.h"
#include "tests/game/logged_lines.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"

namespace {

using game::HostAddress;
using platform::Protection;

// Returns the native protections of the first two pages.
std::array<platform::NativeProtection, 2> ProtectionsOf(const Pages& pages) {
  std::array<platform::NativeProtection, 2> now{};
  for (std::size_t page = 0; page < now.size(); ++page) {
    EXPECT_TRUE(platform::Protect(pages.AddressOf(page), 1, Protection::ReadWrite, now[page]));
    EXPECT_TRUE(platform::Reprotect(pages.AddressOf(page), 1, now[page]));
  }
  return now;
}

TEST(HostMemory, WriteCodeRestoresEveryProtection) {
  const Pages pages(3);
  const std::array<std::uint8_t, 4> code{0x90, 0x90, 0x90, 0xC3};
  const HostAddress acrossTwoPages = pages.AddressOf(1) - 1;
  const void* const unreadable = pages.At(2);
  pages.SetProtection(2, Protection::NoAccess);
  for (const Protection protection : {Protection::NoAccess, Protection::Read, Protection::ReadWrite,
                                      Protection::ReadWriteExecute, Protection::ReadExecute}) {
    pages.SetProtection(0, protection, 2);
    const auto before = ProtectionsOf(pages);
    EXPECT_TRUE(game::write_code(acrossTwoPages, code.data(), code.size()));
    EXPECT_EQ(ProtectionsOf(pages), before) << static_cast<int>(protection);
    EXPECT_FALSE(game::write_code(acrossTwoPages, unreadable, code.size()));
    EXPECT_EQ(ProtectionsOf(pages), before) << "after a write that failed, " << static_cast<int>(protection);
  }
  pages.SetProtection(0, Protection::Read);  // two pages with different protections
  const auto before = ProtectionsOf(pages);
  EXPECT_NE(before[0], before[1]);
  EXPECT_TRUE(game::write_code(acrossTwoPages, code.data(), code.size()));
  EXPECT_EQ(ProtectionsOf(pages), before);
  pages.SetProtection(0, Protection::ReadExecute);
  EXPECT_TRUE(game::guarded_call(acrossTwoPages, 0, 0, 0));
  EXPECT_FALSE(game::write(acrossTwoPages, code.data(), code.size()));
  EXPECT_FALSE(game::read(acrossTwoPages, nullptr, 0));
  EXPECT_FALSE(game::write(acrossTwoPages, code.data(), 0));
  EXPECT_FALSE(game::write_code(acrossTwoPages, code.data(), 0));
  EXPECT_FALSE(game::write_code(0x10, code.data(), code.size()));
  EXPECT_FALSE(game::write_code(acrossTwoPages, code.data(), ~std::size_t{0}));
  pages.Remove(1);
  EXPECT_FALSE(game::write_code(acrossTwoPages, code.data(), code.size()));
  std::uint8_t written = 0;
  EXPECT_TRUE(game::read_value(acrossTwoPages, written));
  EXPECT_EQ(written, 0x90);
  EXPECT_FALSE(game::write(acrossTwoPages, code.data(), 1)) << "a refusal leaves the protection as it was";
}

volatile int calls = 0;

void CountCall() {
  calls = calls + 1;
}

TEST(HostMemory, RefusesCallsIntoTheMiddleOfAFunction) {
  if (!platform::IsMidFunction(ADDRESS_OF(CountCall) + 1)) {
    GTEST_SKIP() << "this system does not know where functions begin";
  }
  LoggedLines log;
  for (const std::uintptr_t middle : {ADDRESS_OF(CountCall) + 1, ADDRESS_OF(CountCall) + 2}) {
    EXPECT_FALSE(game::guarded_call(middle, 0, 0, 0));
    EXPECT_EQ(log.Take(), std::vector{fmt::format("[WARN] game::guarded_call: {:X} is in the middle of a function; "
                                                  "not called",
                                                  middle)});
    EXPECT_FALSE(game::guarded_call(middle, 0, 0, 0, 0));
    EXPECT_TRUE(log.Take().empty());
  }
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(game::guarded_call(ADDRESS_OF(CountCall), 0, 0, 0));
  EXPECT_EQ(calls, 1);
}

}  // namespace

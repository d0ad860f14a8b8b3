#include <gtest/gtest.h>

#include <cstdint>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"

namespace {

using platform::kPageSize;
using platform::NativeProtection;
using platform::PageRegion;
using platform::Protection;

TEST(Pages, QueryTellsAboutEachRunOfTheSameState) {
  const Pages before(600);  // so many runs that a system's list of them is long
  for (std::size_t page = 0; page < before.Count(); page += 2) {
    before.SetProtection(page, Protection::Read);
  }
  const Pages pages(9);
  pages.SetProtection(0, Protection::NoAccess);
  pages.SetProtection(1, Protection::Read);
  pages.SetProtection(4, Protection::ReadExecute, 2);
  pages.SetProtection(6, Protection::ReadWriteExecute);
  pages.Remove(7);
  pages.SetProtection(8, Protection::Read);
  const struct {
    std::size_t page, pagesToTheEnd;
    bool committed, accessible, executable;
  } cases[] = {
      {0, 1, true, false, false}, {1, 1, true, true, false}, {2, 2, true, true, false}, {3, 1, true, true, false},
      {4, 2, true, true, true},   {5, 1, true, true, true},  {6, 1, true, true, true},  {7, 1, false, false, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.page);
    PageRegion region;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(each.page) + kPageSize - 1, region));
    EXPECT_EQ(region.base, pages.AddressOf(each.page));
    EXPECT_EQ(region.size, each.pagesToTheEnd * kPageSize);
    EXPECT_EQ(region.committed, each.committed);
    EXPECT_EQ(region.accessible, each.accessible);
    EXPECT_EQ(region.executable, each.executable);
  }
}

TEST(Pages, QueryWalksTheWholeRangeAndThenHasNoAnswer) {
  PageRegion region = {};
  std::uintptr_t address = 0;
  bool sawItself = false;
  const std::uintptr_t here = ADDRESS_OF(platform::QueryPages);
  while (platform::QueryPages(address, region)) {
    ASSERT_EQ(region.base, address);
    ASSERT_GT(region.size, 0u);
    if (here - address < region.size) {
      sawItself = region.committed && region.executable;
    }
    address += region.size;
  }
  EXPECT_TRUE(sawItself);
  EXPECT_GT(address, here);
  const PageRegion before = region;
  EXPECT_FALSE(platform::QueryPages(~std::uintptr_t{0}, region));
  EXPECT_EQ(region.base, before.base) << "without an answer nothing changes";
}

TEST(Pages, ProtectRefusesWhatIsNotMapped) {
  Pages pages(3);
  pages.Remove(2);
  NativeProtection previous;
  EXPECT_FALSE(platform::Protect(pages.AddressOf(2), 1, Protection::Read, previous));
  EXPECT_FALSE(platform::Protect(pages.AddressOf(1), kPageSize + 1, Protection::Read, previous));
  EXPECT_FALSE(platform::Protect(pages.AddressOf(1), 0, Protection::Read, previous));
  EXPECT_FALSE(platform::Protect(0, 8, Protection::Read, previous));
  EXPECT_FALSE(platform::Protect(~std::uintptr_t{0} - 3, 8, Protection::Read, previous));
  std::uint32_t value = 7;
  EXPECT_TRUE(platform::GuardedCopy(pages.At(1), &value, sizeof value)) << "a refusal changes nothing";
}

}  // namespace

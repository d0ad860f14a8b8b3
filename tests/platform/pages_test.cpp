#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/memory.h"
#include "tests/platform/system.h"

namespace {

using platform::kPageSize;
using platform::PageRegion;
using platform::Protection;

TEST(Pages, QueryReportsEachRunOfTheSameState) {
  const Pages before(600);  // makes the system's list of regions long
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
  for (const auto& [page, pagesToTheEnd, committed, accessible, executable] : cases) {
    PageRegion region;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(page) + kPageSize - 1, region));
    EXPECT_TRUE(region.base == pages.AddressOf(page) && region.size == pagesToTheEnd * kPageSize &&
                region.committed == committed && region.accessible == accessible && region.executable == executable)
        << "page " << page;
  }
  PageRegion none;
  EXPECT_FALSE(platform::QueryPages(~std::uintptr_t{0}, none));
}

TEST(Pages, ProtectRefusesUnmappedPages) {
  const Pages pages(3);
  pages.Remove(2);
  const std::pair<std::uintptr_t, std::size_t> cases[] = {{pages.AddressOf(2), 1},
                                                          {pages.AddressOf(1), kPageSize + 1},
                                                          {pages.AddressOf(1), 0},
                                                          {0, 8},
                                                          {~std::uintptr_t{0} - 3, 8}};
  for (const auto& [address, size] : cases) {
    platform::NativeProtection previous;
    EXPECT_FALSE(platform::Protect(address, size, Protection::Read, previous)) << std::hex << address;
  }
  *pages.At(1) = 7;  // must still be writable
}

}  // namespace

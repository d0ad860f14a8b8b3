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

struct Look {
  bool committed;
  bool accessible;
  bool executable;
  bool operator==(const Look&) const = default;
};

Look LookAt(std::uintptr_t address) {
  PageRegion region = {};
  EXPECT_TRUE(platform::QueryPages(address, region));
  EXPECT_EQ(region.base, address / kPageSize * kPageSize);
  EXPECT_GE(region.size, kPageSize);
  return {region.committed, region.accessible, region.executable};
}

TEST(Pages, QueryTellsEveryProtection) {
  Pages pages(1);
  const struct {
    Protection protection;
    Look look;
  } cases[] = {
      {Protection::NoAccess, {true, false, false}},       {Protection::Read, {true, true, false}},
      {Protection::ReadWrite, {true, true, false}},       {Protection::ReadExecute, {true, true, true}},
      {Protection::ReadWriteExecute, {true, true, true}},
  };
  for (const auto& each : cases) {
    pages.SetProtection(0, each.protection);
    EXPECT_EQ(LookAt(pages.AddressOf(0) + 17), each.look) << static_cast<int>(each.protection);
  }
}

TEST(Pages, QueryRunsToTheEndOfTheSameState) {
  Pages pages(6);
  pages.SetProtection(0, Protection::NoAccess);
  pages.SetProtection(3, Protection::ReadExecute);
  pages.SetProtection(4, Protection::ReadExecute);
  pages.Remove(5);
  const std::size_t pagesToTheEnd[] = {1, 2, 1, 2, 1};
  for (std::size_t index = 0; index < std::size(pagesToTheEnd); ++index) {
    PageRegion region;
    ASSERT_TRUE(platform::QueryPages(pages.AddressOf(index) + kPageSize - 1, region));
    EXPECT_EQ(region.base, pages.AddressOf(index));
    EXPECT_EQ(region.size, pagesToTheEnd[index] * kPageSize);
  }
  EXPECT_EQ(LookAt(pages.AddressOf(5)), (Look{false, false, false}));
}

TEST(Pages, QueryWalksTheWholeRangeAndThenHasNoAnswer) {
  PageRegion region = {};
  std::uintptr_t address = 0;
  bool sawThisFunction = false;
  const std::uintptr_t here = ADDRESS_OF(LookAt);
  while (platform::QueryPages(address, region)) {
    ASSERT_EQ(region.base, address);
    ASSERT_GT(region.size, 0u);
    if (here - address < region.size) {
      sawThisFunction = region.committed && region.executable;
    }
    address += region.size;
  }
  EXPECT_TRUE(sawThisFunction);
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

#include "game/signature_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/image.h"
#include "tests/game/linked_host.h"
#include "tests/platform/system.h"

// The linker replaces platform::QueryPages with WrappedQueryPages.
bool RealQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept __asm__("__real_" QUERY_PAGES);
bool WrappedQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept __asm__("__wrap_" QUERY_PAGES);

namespace {

using game::HostAddress;
using platform::kPageSize;
using platform::Protection;
using scan::Target;

// If set, called when a search has queried the region at `address`.
std::function<void(std::uintptr_t address)> onNextRegion;

// An image that begins and ends in the middle of a page.
class SignatureScan : public testing::Test {
 protected:
  static constexpr std::size_t kFirst = 200;
  static constexpr std::size_t kEnd = 6 * kPageSize + 100;

  SignatureScan() : pages(7), image{pages.AddressOf(0) + kFirst, kEnd - kFirst} {}

  void Put(std::size_t offset, std::span<const std::uint8_t> what) const {
    std::ranges::copy(what, pages.At(0) + offset);
  }

  const Pages pages;
  const game::ModuleRange image;
  const std::vector<std::uint8_t> bytes{0xA1, 0xB2, 0x00, 0xC3, 0xD4};
  const scan::Pattern pattern = scan::MakePattern(bytes.data(), "xx?xx");
};

TEST_F(SignatureScan, FindsTheFirstMatchInsideARegionOfCode) {
  constexpr Protection kProtections[] = {Protection::ReadExecute,      Protection::ReadExecute, Protection::ReadWrite,
                                         Protection::ReadWriteExecute, Protection::NoAccess,    Protection::ReadExecute,
                                         Protection::ReadExecute};
  constexpr std::size_t kLast = 6 * kPageSize + 50;  // a match that is always there
  const struct {
    const char* where;
    std::size_t at;
    bool found;
  } cases[] = {
      {"partly in front of the image", kFirst - 1, false},
      {"at its start", kFirst, true},
      {"across a border of pages", kPageSize - 2, true},
      {"at the end of a region", 2 * kPageSize - 5, true},
      {"across a border of regions", 2 * kPageSize - 4, false},
      {"in data", 2 * kPageSize + 9, false},
      {"in code that can be written", 3 * kPageSize, true},
      {"behind what can't be read", 5 * kPageSize, true},
      {"nowhere else", kLast, true},
      {"partly behind the image", kEnd - 4, false},
  };
  for (const auto& [where, at, found] : cases) {
    pages.SetProtection(0, Protection::ReadWrite, std::size(kProtections));
    std::ranges::fill(pages.Bytes(), std::uint8_t{0});
    Put(kLast, bytes);
    Put(at, bytes);
    for (std::size_t page = 0; page < std::size(kProtections); ++page) {
      pages.SetProtection(page, kProtections[page]);
    }
    EXPECT_EQ(game::scan(image, bytes.data(), pattern.mask), pages.AddressOf(0) + (found ? at : kLast)) << where;
  }
}

// Pages 1 and 2 become unreadable when the search has begun.
TEST_F(SignatureScan, SkipsPagesThatVanishDuringTheSearch) {
  const std::vector<std::uint8_t> early{0xE5, 0xF6, 0xE5};
  const std::vector<std::uint8_t> outside{0xE7, 0xF8, 0xE7};
  // The first byte ends page 0, and the other two begin page 3. A search that joined pages across a gap would match.
  const std::vector<std::uint8_t> torn{0xE9, 0xFA, 0xE9};
  const std::vector<std::uint8_t> longerThanAPage(kPageSize + 100, 0x33);
  const std::string longMask(longerThanAPage.size(), 'x');
  Put(kFirst - 1, outside);
  Put(kFirst + 5, early);
  const std::size_t allButItsLastByteBeforePage5 = 5 * kPageSize + 1 - longerThanAPage.size();
  Put(allButItsLastByteBeforePage5, longerThanAPage);
  Put(kPageSize - 1, std::span(torn).first(1));
  Put(3 * kPageSize, std::span(torn).last(2));
  Put(6 * kPageSize - 2, bytes);
  Put(kEnd - 2, outside);
  pages.SetProtection(0, Protection::ReadExecute, 7);
  onNextRegion = [this](std::uintptr_t) { pages.SetProtection(1, Protection::NoAccess, 2); };
  std::array<Target, 5> targets = {{{pattern},
                                    {scan::MakePattern(early.data(), "xxx")},
                                    {scan::MakePattern(outside.data(), "xxx")},
                                    {scan::MakePattern(longerThanAPage.data(), longMask.c_str())},
                                    {scan::MakePattern(torn.data(), "xxx")}}};
  game::scan_all(image, targets);
  onNextRegion = nullptr;
  EXPECT_EQ(targets[0].hit, pages.AddressOf(6) - 2);
  EXPECT_EQ(targets[1].hit, image.base + 5);
  EXPECT_EQ(targets[2].hit, 0U);
  EXPECT_EQ(targets[3].hit, pages.AddressOf(0) + allButItsLastByteBeforePage5);
  EXPECT_EQ(targets[4].hit, 0U);
}

using LinkedSearch = LinkedHost;

// During the search, the fixed item offsets become readable, and the code that has been found becomes unreadable.
TEST_F(LinkedSearch, ReadsTheHostAfterTheSearch) {
  const game::HostGlobals before = game::host_globals();
  const HostAddress code = standin::AddressOf(standin::image::PatchedJump().data());
  const auto protect = [&](Protection protection, Protection codeProtection) {
    platform::NativeProtection previous;
    EXPECT_TRUE(platform::Protect(before.moduleBase + game::kLegacyItemFunction, 1, protection, previous));
    EXPECT_TRUE(platform::Protect(before.moduleBase + game::kLegacyItemReference, 1, protection, previous));
    EXPECT_TRUE(platform::Protect(code, 1, codeProtection, previous));
  };
  ASSERT_TRUE(standin::image::Remove("efm"));  // otherwise the search ends in the page of code
  game::forget_link();
  onNextRegion = [&](std::uintptr_t address) {
    if (address > code) {
      protect(Protection::Read, Protection::NoAccess);
    }
  };
  EXPECT_FALSE(game::init());
  EXPECT_TRUE(game::host_globals().itemIsLegacy);
  EXPECT_EQ(game::host_globals().warp, before.warp);
  EXPECT_EQ(game::host_globals().wcm, 0U) << "its displacement can't be read";
  onNextRegion = nullptr;
  protect(Protection::NoAccess, Protection::ReadExecute);
  EXPECT_TRUE(standin::image::Plant("efm"));
}

}  // namespace

bool WrappedQueryPages(std::uintptr_t address, platform::PageRegion& region) noexcept {
  const bool found = RealQueryPages(address, region);
  if (onNextRegion) {
    onNextRegion(address);
  }
  return found;
}

#include "game/signature_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/platform/system.h"

namespace {

using game::HostAddress;
using platform::kPageSize;
using platform::Protection;
using scan::Target;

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

TEST_F(SignatureScan, SkipsPagesThatVanishDuringTheSearch) {
  const std::vector<std::uint8_t> early{0xE5, 0xF6, 0xE5};
  const std::vector<std::uint8_t> outside{0xE7, 0xF8, 0xE7};
  // The first byte ends page 0, and the other two begin both page 2 and page 3. A search that joined pages across a gap
  // would match.
  const std::vector<std::uint8_t> torn{0xE9, 0xFA, 0xE9};
  const std::vector<std::uint8_t> longerThanAPage(kPageSize + 100, 0x33);
  const std::string longMask(longerThanAPage.size(), 'x');
  Put(kFirst - 1, outside);
  Put(kFirst + 5, early);
  const std::size_t allButItsLastByteBeforePage5 = 5 * kPageSize + 1 - longerThanAPage.size();
  Put(allButItsLastByteBeforePage5, longerThanAPage);
  Put(kPageSize - 1, std::span(torn).first(1));
  Put(2 * kPageSize, std::span(torn).last(2));
  Put(3 * kPageSize, std::span(torn).last(2));
  Put(6 * kPageSize - 2, bytes);
  Put(kEnd - 2, outside);
  pages.SetProtection(0, Protection::ReadExecute, 7);
  std::atomic<bool> done = false;
  std::thread host([&] {
    while (!done) {
      pages.SetProtection(1, Protection::NoAccess, 2);
      pages.SetProtection(1, Protection::ReadExecute, 2);
    }
  });
  for (int i = 0; i < 300; ++i) {
    std::array<Target, 5> targets = {{{pattern},
                                      {scan::MakePattern(early.data(), "xxx")},
                                      {scan::MakePattern(outside.data(), "xxx")},
                                      {scan::MakePattern(longerThanAPage.data(), longMask.c_str())},
                                      {scan::MakePattern(torn.data(), "xxx")}}};
    game::scan_all(image, targets);
    EXPECT_EQ(targets[0].hit, pages.AddressOf(6) - 2);
    EXPECT_EQ(targets[1].hit, image.base + 5);
    EXPECT_EQ(targets[2].hit, 0U);
    EXPECT_EQ(targets[3].hit, pages.AddressOf(0) + allButItsLastByteBeforePage5);
    EXPECT_EQ(targets[4].hit, 0U);
  }
  done = true;
  host.join();
}

TEST_F(SignatureScan, AnUnreadableDisplacementResolvesToZero) {
  pages.SetProtection(1, Protection::NoAccess);
  EXPECT_EQ(game::resolve_rip(pages.AddressOf(1) - 6, 3, 7), 0U);
}

}  // namespace

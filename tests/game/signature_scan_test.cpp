#include "game/signature_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/game/byte_by_byte.h"
#include "tests/platform/system.h"

namespace {

using game::HostAddress;
using platform::kPageSize;
using platform::Protection;

const Wanted kWanted{{0xA1, 0xB2, 0x00, 0xC3, 0xD4}, "xx?xx"};

class SignatureScan : public testing::Test {
 protected:
  static constexpr std::size_t kPages = 8;

  static HostAddress Scan(const Wanted& wanted, const game::ModuleRange& range) {
    return game::scan(range, wanted.bytes.data(), wanted.mask.c_str());
  }
  void Put(std::size_t offset, const Wanted& wanted = kWanted) const {
    std::ranges::copy(wanted.bytes, pages.At(0) + offset);
  }

  const Pages pages{kPages};
};

// The rule itself: every region of the pages by itself.
HostAddress ScanByteByByte(const Pages& pages, const game::ModuleRange& range, const Wanted& wanted) {
  const HostAddress end = range.base + range.size;
  platform::PageRegion region;
  for (HostAddress at = range.base; at < end && platform::QueryPages(at, region); at = region.base + region.size) {
    const HostAddress regionEnd = std::min<HostAddress>(region.base + region.size, end);
    if (region.committed && region.accessible && region.executable) {
      const auto match = FirstMatch(pages.Bytes().subspan(at - pages.AddressOf(0), regionEnd - at), wanted);
      if (match) {
        return at + *match;
      }
    }
  }
  return 0;
}

TEST_F(SignatureScan, FindsNothingNowhere) {
  Put(40);
  pages.SetProtection(0, Protection::ReadExecute);
  const HostAddress hit = pages.AddressOf(0) + 40;
  const auto length = static_cast<std::uint32_t>(kWanted.bytes.size());
  EXPECT_EQ(Scan(kWanted, {hit, length}), hit);
  EXPECT_EQ(Scan(kWanted, {0, length}), 0U);
  EXPECT_EQ(Scan(kWanted, {hit, 0}), 0U);
  EXPECT_EQ(Scan({kWanted.bytes, ""}, {hit, length}), 0U);
}

TEST_F(SignatureScan, AgreesWithTheByteByByteRule) {
  std::mt19937 random(1);
  const auto below = [&random](std::size_t limit) { return static_cast<std::size_t>(random() % limit); };
  constexpr std::array kProtections{Protection::ReadExecute, Protection::ReadExecute, Protection::ReadWriteExecute,
                                    Protection::ReadWrite, Protection::NoAccess};
  int hits = 0;
  for (int round = 0; round < 400; ++round) {
    pages.SetProtection(0, Protection::ReadWrite, kPages);
    for (std::uint8_t& byte : pages.Bytes()) {
      byte = static_cast<std::uint8_t>(below(2));
    }
    for (std::size_t page = 0; page < kPages; ++page) {
      pages.SetProtection(page, kProtections[below(kProtections.size())]);
    }
    std::array<Wanted, 3> patterns;
    std::array<game::Sought, 3> sought;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      auto& [bytes, mask] = patterns[i];
      for (std::size_t length = 1 + below(24); length > 0; --length) {
        bytes.push_back(static_cast<std::uint8_t>(below(2)));
        mask.push_back(below(4) == 0 ? '?' : 'x');
      }
      sought[i] = {patterns[i].Pattern()};
    }
    const std::size_t first = below(kPageSize);
    const game::ModuleRange range{pages.AddressOf(0) + first,
                                  static_cast<std::uint32_t>(pages.Bytes().size() - first - below(kPageSize))};
    game::scan_all(range, sought);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      const HostAddress expected = ScanByteByByte(pages, range, patterns[i]);
      hits += expected == 0 ? 0 : 1;
      ASSERT_EQ(Scan(patterns[i], range), expected) << "round " << round << ", mask " << patterns[i].mask;
      ASSERT_EQ(sought[i].hit, expected) << "round " << round << ", mask " << patterns[i].mask;
    }
  }
  EXPECT_GT(hits, 300);
  EXPECT_LT(hits, 1200);
}

TEST_F(SignatureScan, PassesOverPagesThatVanishMeanwhile) {
  // The image begins and ends inside a page.
  constexpr std::uint32_t kFirst = 200;
  constexpr std::uint32_t kEnd = 6 * kPageSize + 100;
  const Wanted early{{0xE5, 0xF6, 0xE5}, "xxx"};
  const Wanted outside{{0xE7, 0xF8, 0xE7}, "xxx"};
  const Wanted longerThanAPage{std::vector<std::uint8_t>(kPageSize + 100, 0x33), std::string(kPageSize + 100, 'x')};
  Put(kFirst - 1, outside);
  Put(kFirst + 5, early);
  Put(kFirst + 10, longerThanAPage);
  Put(6 * kPageSize - 2, kWanted);
  Put(kEnd - 2, outside);
  pages.SetProtection(0, Protection::ReadExecute, 7);
  std::atomic<bool> done = false;
  std::thread host([&] {
    while (!done) {
      pages.SetProtection(2, Protection::NoAccess, 3);
      pages.SetProtection(2, Protection::ReadExecute, 3);
    }
  });
  const game::ModuleRange image{pages.AddressOf(0) + kFirst, kEnd - kFirst};
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(Scan(kWanted, image), pages.AddressOf(6) - 2);
    std::array<game::Sought, 4> sought = {
        {{kWanted.Pattern()}, {early.Pattern()}, {outside.Pattern()}, {longerThanAPage.Pattern()}}};
    game::scan_all(image, sought);
    EXPECT_EQ(sought[0].hit, pages.AddressOf(6) - 2);
    EXPECT_EQ(sought[1].hit, pages.AddressOf(0) + kFirst + 5);
    EXPECT_EQ(sought[2].hit, 0U);
    EXPECT_EQ(sought[3].hit, pages.AddressOf(0) + kFirst + 10);
  }
  done = true;
  host.join();
}

TEST(ResolveRip, CountsFromTheInstructionsEnd) {
  const Pages pages(2);
  const HostAddress hit = pages.AddressOf(0) + 100;
  const struct {
    std::int32_t displacement;
    std::uint32_t offset;
    std::int64_t fromHit;
  } cases[] = {{-16, 3, -9}, {0x1000, 3, 0x1007}, {-1, 2, 6}, {0x7FFFFFFF, 2, 0x80000006}};
  for (const auto& c : cases) {
    std::memcpy(pages.At(0) + 100 + c.offset, &c.displacement, sizeof c.displacement);
    EXPECT_EQ(game::resolve_rip(hit, c.offset, 7), hit + static_cast<HostAddress>(c.fromHit)) << c.displacement;
  }
  pages.SetProtection(1, Protection::NoAccess);
  EXPECT_EQ(game::resolve_rip(pages.AddressOf(1) - 6, 3, 7), 0U);
}

}  // namespace

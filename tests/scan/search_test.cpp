#include "scan/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/platform/system.h"

namespace {

using Code = std::span<std::uint8_t>;

struct Signature {
  std::vector<std::uint8_t> bytes;
  std::string mask;

  scan::Pattern Pattern() const { return scan::MakePattern(bytes.data(), mask.c_str()); }
};

// The reference search, as simple as possible. Returns the offset of the first match.
std::optional<std::size_t> FirstMatch(Code code, const Signature& signature) {
  for (std::size_t start = 0; start + signature.mask.size() <= code.size(); ++start) {
    std::size_t i = 0;
    while (i < signature.mask.size() && (signature.mask[i] != 'x' || code[start + i] == signature.bytes[i])) {
      ++i;
    }
    if (i == signature.mask.size()) {
      return start;
    }
  }
  return std::nullopt;
}

std::size_t Below(std::size_t limit) {
  static std::mt19937 random{1};
  return static_cast<std::size_t>(random() % limit);
}

// Writes fewer than 500 random bytes at the start or the end of `readable`, and returns that range.
Code MakeCode(Code readable) {
  const std::size_t size = Below(Below(4) == 0 ? 500 : 100);
  const Code code = Below(2) == 0 ? readable.first(size) : readable.last(size);
  const std::size_t kinds = Below(3) == 0 ? 256 : 2 + Below(4);
  std::ranges::generate(code, [&] { return static_cast<std::uint8_t>(Below(kinds)); });
  return code;
}

// Returns a signature that starts at a random offset of `code` and may extend past its end. Some bytes are wildcards,
// and sometimes one byte is changed.
Signature MakeSignature(Code code) {
  const std::size_t from = Below(code.size() + 1), length = Below(Below(4) == 0 ? 60 : 8) + 1;
  const std::size_t wildcards = 1 + Below(5);
  Signature signature;
  for (std::size_t i = 0; i < length; ++i) {
    signature.bytes.push_back(from + i < code.size() ? code[from + i] : static_cast<std::uint8_t>(Below(4)));
    signature.mask.push_back(Below(wildcards) == 0 ? 'x' : '?');
  }
  if (Below(3) == 0) {
    signature.bytes[Below(length)] ^= 1;
  }
  return signature;
}

TEST(Search, AgreesWithAPlainSearch) {
  const Pages pages(4);
  for (const std::size_t unreadable : {0U, 3U}) {
    pages.SetProtection(unreadable, platform::Protection::NoAccess);
  }
  int cases = 0, hits = 0;
  for (int round = 0; round < 20'000; ++round) {
    const Code code = MakeCode(pages.Bytes().subspan(platform::kPageSize, 2 * platform::kPageSize));
    const std::uint64_t address = 1 + Below(1000);
    std::vector<Signature> signatures(1 + Below(20));
    std::vector<scan::Target> targets;
    for (Signature& signature : signatures) {
      signature = MakeSignature(code);
      targets.push_back({signature.Pattern()});
    }
    const scan::Filter filter = scan::MakeFilter(targets);
    const scan::Pattern& pattern = targets[0].pattern;
    const std::size_t longest = std::max(scan::Filter::kWidth, pattern.length);
    // Both implementations must find the same candidates. The search results alone would not reveal an extra one.
    if (scan::HasAvx2() && code.size() >= longest) {
      const std::size_t end = code.size() - longest + 1, from = Below(end);
      ASSERT_EQ(scan::kAvx2Loops.NextRun(code.data(), from, end, filter),
                scan::kPlainLoops.NextRun(code.data(), from, end, filter));
      ASSERT_EQ(scan::kAvx2Loops.NextPair(code.data(), from, end, pattern),
                scan::kPlainLoops.NextPair(code.data(), from, end, pattern));
    }
    for (const scan::CandidateLoops* loops : {&scan::kPlainLoops, &scan::FastestLoops()}) {
      std::vector<scan::Target> found = targets;
      scan::FindAll(code.data(), code.size(), address, filter, found, *loops);
      for (std::size_t i = 0; i < signatures.size(); ++i) {
        const auto expected = FirstMatch(code, signatures[i]);
        ASSERT_EQ(scan::FindFirst(code.data(), code.size(), targets[i].pattern, *loops), expected)
            << loops->name << ", round " << round << ", pattern " << i;
        ASSERT_EQ(found[i].hit, expected ? address + *expected : 0)
            << loops->name << ", round " << round << ", pattern " << i;
        ++cases;
        hits += expected ? 1 : 0;
      }
    }
  }
  EXPECT_GT(hits, cases / 4);
  EXPECT_LT(hits, cases / 4 * 3);
}

TEST(Search, PicksTheRarestBytes) {
  // 00 and 48 are frequent, A7 is rare. 44 and 24 occur together far more often than their own frequencies suggest.
  const struct {
    Signature signature;
    std::size_t rarest, nextRarest, run;
  } cases[] = {
      {{{0x48, 0x8B, 0x00, 0xA7, 0x00, 0x48, 0x10}, "xx?xxxx"}, 3, 6, 3},
      {{{0x10, 0x10, 0x00, 0xA7}, "xxxx"}, 3, 0, 1},
      {{{0xA7, 0xA7, 0x00}, "xxx"}, 0, 1, 0},
      {{{0xA7, 0xA7, 0x48}, "??x"}, 2, 2, 0},
      {{{0xA7, 0xA7}, "??"}, 0, 0, 0},
      {{{0xC7, 0x44, 0x24, 0x50, 0xFF, 0xFF}, "xxxxxx"}, 3, 0, 2},
  };
  for (const auto& [signature, rarest, nextRarest, run] : cases) {
    const scan::Pattern pattern = signature.Pattern();
    EXPECT_EQ(pattern.rarest, rarest) << testing::PrintToString(signature.bytes);
    EXPECT_EQ(pattern.nextRarest, nextRarest) << testing::PrintToString(signature.bytes);
    EXPECT_EQ(pattern.run, run) << testing::PrintToString(signature.bytes);
  }
}

}  // namespace

#include "scan/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/platform/system.h"

namespace {

using platform::kPageSize;
using platform::Protection;
using scan::Filter;
using scan::Pattern;
using scan::Target;
using Code = std::span<std::uint8_t>;

struct Signature {
  std::vector<std::uint8_t> bytes;
  std::string mask;

  Pattern MakePattern() const { return scan::MakePattern(bytes.data(), mask.c_str()); }
};

// The definition, byte by byte: the offset of the first match.
std::optional<std::size_t> FirstMatch(Code code, const Signature& signature) {
  std::vector<int> expected;  // -1: any byte
  for (std::size_t i = 0; i < signature.mask.size(); ++i) {
    expected.push_back(signature.mask[i] == 'x' ? signature.bytes[i] : -1);
  }
  const auto match = std::search(code.begin(), code.end(), expected.begin(), expected.end(),
                                 [](int byte, int wanted) { return wanted < 0 || byte == wanted; });
  return match == code.end() ? std::nullopt : std::optional(static_cast<std::size_t>(match - code.begin()));
}

// Random code between two unreadable pages, and patterns that are likely to be in it.
class Search : public testing::Test {
 protected:
  Search() {
    pages.SetProtection(0, Protection::NoAccess);
    pages.SetProtection(3, Protection::NoAccess);
  }

  std::size_t Below(std::size_t limit) { return static_cast<std::size_t>(random() % limit); }

  // Up to 500 bytes, from the start of the two pages or up to their end.
  Code RandomCode() {
    const Code readable = pages.Bytes().subspan(kPageSize, 2 * kPageSize);
    const std::size_t size = Below(Below(4) == 0 ? 500 : 100);
    const Code code = Below(2) == 0 ? readable.first(size) : readable.last(size);
    const std::size_t kinds = Below(3) == 0 ? 256 : 2 + Below(4);
    std::ranges::generate(code, [&] { return static_cast<std::uint8_t>(Below(kinds)); });
    return code;
  }

  // Bytes from somewhere in the code, or past its end. Some are wildcards, and sometimes one byte is changed.
  Signature RandomSignature(Code code) {
    const std::size_t from = Below(code.size() + 1);
    const std::size_t length = Below(Below(4) == 0 ? 60 : 8) + 1;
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

  // Compares single offsets: a wrong one fails here instead of making the search loop forever.
  void ExpectSameCandidates(Code code, const Filter& filter, const Pattern& pattern) {
    const std::size_t runs = code.size() - std::min(code.size(), Filter::kWidth - 1);
    const std::size_t fromRun = Below(runs + 1);
    const std::size_t nextRun = scan::kPlainLoops.NextRun(code.data(), fromRun, runs, filter);
    const std::size_t starts = code.size() - std::min(code.size(), pattern.length - 1);
    const std::size_t fromStart = Below(starts + 1);
    const std::size_t nextPair = scan::kPlainLoops.NextPair(code.data(), fromStart, starts, pattern);
    if (scan::HasAvx2()) {
      ASSERT_EQ(scan::kAvx2Loops.NextRun(code.data(), fromRun, runs, filter), nextRun);
      ASSERT_EQ(scan::kAvx2Loops.NextPair(code.data(), fromStart, starts, pattern), nextPair);
    }
  }

  const Pages pages{4};
  std::mt19937 random{1};
};

// The loops that this processor supports.
std::vector<const scan::CandidateLoops*> AllLoops() {
  std::vector<const scan::CandidateLoops*> all = {&scan::kPlainLoops};
  if (scan::HasAvx2()) {
    all.push_back(&scan::kAvx2Loops);
  }
  return all;
}

TEST_F(Search, AgreesWithTheByteByByteRule) {
  int cases = 0;
  int hits = 0;
  for (int round = 0; round < 100'000; ++round) {
    const Code code = RandomCode();
    const std::uint64_t address = 1 + Below(1000);
    std::vector<Signature> signatures(1 + Below(20));
    std::ranges::generate(signatures, [&] { return RandomSignature(code); });
    std::vector<Target> targets(signatures.size());
    std::ranges::transform(signatures, targets.begin(),
                           [](const Signature& signature) { return Target{signature.MakePattern()}; });
    const Filter filter = scan::MakeFilter(targets);
    ASSERT_NO_FATAL_FAILURE(ExpectSameCandidates(code, filter, targets[0].pattern)) << "round " << round;
    for (const scan::CandidateLoops* loops : AllLoops()) {
      std::vector<Target> found = targets;
      scan::FindAll(code.data(), code.size(), address, filter, found, *loops);
      for (std::size_t i = 0; i < signatures.size(); ++i) {
        const auto expected = FirstMatch(code, signatures[i]);
        const auto alone = scan::FindFirst(code.data(), code.size(), targets[i].pattern, *loops);
        ASSERT_EQ(alone, expected) << loops->name << ", round " << round << ", mask " << signatures[i].mask;
        ASSERT_EQ(found[i].hit, expected ? address + *expected : 0)
            << loops->name << ", round " << round << ", pattern " << i << ", mask " << signatures[i].mask;
        ++cases;
        hits += expected ? 1 : 0;
      }
    }
  }
  EXPECT_GT(hits, cases / 4);
  EXPECT_LT(hits, cases / 4 * 3);
}

TEST_F(Search, SearchesForWhatCodeHasLeastOften) {
  // 00 and 48 are frequent, A7 is rare; 44 and 24 occur together far more often than their own frequencies say.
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
    const Pattern pattern = signature.MakePattern();
    EXPECT_EQ(pattern.rarest, rarest) << testing::PrintToString(signature.bytes);
    EXPECT_EQ(pattern.nextRarest, nextRarest) << testing::PrintToString(signature.bytes);
    EXPECT_EQ(pattern.run, run) << testing::PrintToString(signature.bytes);
  }
}

}  // namespace

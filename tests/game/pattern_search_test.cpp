#include "game/pattern_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "game/candidates.h"
#include "tests/platform/system.h"

namespace {

using game::PatternFilter;
using platform::kPageSize;
using platform::Protection;
using Code = std::span<std::uint8_t>;

struct Wanted {
  std::vector<std::uint8_t> bytes;
  std::string mask;

  game::Pattern Pattern() const { return game::make_pattern(bytes.data(), mask.c_str()); }
};

// The rule itself, byte by byte: where in the code the first match starts.
std::optional<std::size_t> FirstMatch(Code code, const Wanted& wanted) {
  std::vector<int> places;  // -1: any byte
  for (std::size_t i = 0; i < wanted.mask.size(); ++i) {
    places.push_back(wanted.mask[i] == 'x' ? wanted.bytes[i] : -1);
  }
  const auto match = std::search(code.begin(), code.end(), places.begin(), places.end(),
                                 [](int byte, int place) { return place < 0 || byte == place; });
  return match == code.end() ? std::nullopt : std::optional(static_cast<std::size_t>(match - code.begin()));
}

// Random code between two pages that can't be read, and patterns that have a good chance to be in it.
class PatternSearch : public testing::Test {
 protected:
  PatternSearch() {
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

  // What stands somewhere in the code or reaches past its end, some of it wildcards, at times one byte changed.
  Wanted RandomPattern(Code code) {
    const std::size_t from = Below(code.size() + 1);
    const std::size_t length = Below(Below(4) == 0 ? 60 : 8) + 1;
    const std::size_t wildcards = 1 + Below(5);
    Wanted wanted;
    for (std::size_t i = 0; i < length; ++i) {
      wanted.bytes.push_back(from + i < code.size() ? code[from + i] : static_cast<std::uint8_t>(Below(4)));
      wanted.mask.push_back(Below(wildcards) == 0 ? 'x' : '?');
    }
    if (Below(3) == 0) {
      wanted.bytes[Below(length)] ^= 1;
    }
    return wanted;
  }

  // Compared place by place, so that a wrong one fails here instead of sending the search in circles.
  void ExpectSameCandidatesWithAvx2(Code code, const PatternFilter& filter, const game::Pattern& pattern) {
    const std::size_t runs = code.size() - std::min(code.size(), PatternFilter::kWidth - 1);
    const std::size_t fromRun = Below(runs + 1);
    const std::size_t nextRun = game::plain::next_run(code.data(), fromRun, runs, filter);
    const std::size_t starts = code.size() - std::min(code.size(), pattern.length - 1);
    const std::size_t fromStart = Below(starts + 1);
    const std::size_t nextPair = game::plain::next_pair(code.data(), fromStart, starts, pattern);
    if (game::avx2::is_available()) {
      ASSERT_EQ(game::avx2::next_run(code.data(), fromRun, runs, filter), nextRun);
      ASSERT_EQ(game::avx2::next_pair(code.data(), fromStart, starts, pattern), nextPair);
    }
  }

  const Pages pages{4};
  std::mt19937 random{1};
};

TEST_F(PatternSearch, AgreesWithTheByteByByteRule) {
  int cases = 0;
  int hits = 0;
  for (int round = 0; round < 100'000; ++round) {
    const Code code = RandomCode();
    const std::uint64_t address = 1 + Below(1000);
    std::vector<Wanted> patterns(1 + Below(20));
    std::ranges::generate(patterns, [&] { return RandomPattern(code); });
    std::vector<game::Sought> sought(patterns.size());
    std::ranges::transform(patterns, sought.begin(),
                           [](const Wanted& wanted) { return game::Sought{wanted.Pattern()}; });
    const PatternFilter filter = game::make_filter(sought);
    ASSERT_NO_FATAL_FAILURE(ExpectSameCandidatesWithAvx2(code, filter, sought[0].pattern)) << "round " << round;
    game::find_matches(code.data(), code.size(), address, filter, sought);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      const auto expected = FirstMatch(code, patterns[i]);
      const auto alone = game::find_match(code.data(), code.size(), sought[i].pattern);
      ASSERT_EQ(alone, expected) << "round " << round << ", mask " << patterns[i].mask;
      ASSERT_EQ(sought[i].hit, expected ? address + *expected : 0)
          << "round " << round << ", pattern " << i << ", mask " << patterns[i].mask;
      ++cases;
      hits += expected ? 1 : 0;
    }
  }
  EXPECT_GT(hits, cases / 4);
  EXPECT_LT(hits, cases / 4 * 3);
}

TEST_F(PatternSearch, LooksForWhatCodeHasLeastOften) {
  // 00 and 48 stand everywhere, A7 hardly anywhere; 44 and 24 stand together far more often than each by itself.
  const struct {
    Wanted wanted;
    std::size_t rarest, nextRarest, run;
  } cases[] = {
      {{{0x48, 0x8B, 0x00, 0xA7, 0x00, 0x48, 0x10}, "xx?xxxx"}, 3, 6, 3},
      {{{0x10, 0x10, 0x00, 0xA7}, "xxxx"}, 3, 0, 1},
      {{{0xA7, 0xA7, 0x00}, "xxx"}, 0, 1, 0},
      {{{0xA7, 0xA7, 0x48}, "??x"}, 2, 2, 0},
      {{{0xA7, 0xA7}, "??"}, 0, 0, 0},
      {{{0xC7, 0x44, 0x24, 0x50, 0xFF, 0xFF}, "xxxxxx"}, 3, 0, 2},
  };
  for (const auto& [wanted, rarest, nextRarest, run] : cases) {
    const game::Pattern pattern = wanted.Pattern();
    EXPECT_EQ(pattern.rarest, rarest) << testing::PrintToString(wanted.bytes);
    EXPECT_EQ(pattern.nextRarest, nextRarest) << testing::PrintToString(wanted.bytes);
    EXPECT_EQ(pattern.run, run) << testing::PrintToString(wanted.bytes);
  }
}

}  // namespace

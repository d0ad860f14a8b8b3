// Tests guarded copies while another thread unmaps, protects and remaps the pages. For a long run:
// --gtest_filter='ChangingPages.*' --gtest_repeat=1000
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/platform/system.h"

namespace {

using platform::GuardedCopy;
using platform::kPageSize;
using platform::Protection;

constexpr std::size_t kPages = 24;  // the last two never change
constexpr std::uint64_t kLastWord = 0x1122'3344'5566'7788;

// Removes a page, or gives it a random protection.
void Change(const Pages& pages, std::size_t page, std::size_t how) {
  constexpr Protection kProtections[] = {Protection::NoAccess, Protection::Read, Protection::ReadWrite};
  pages.Renew(page);
  if (how < std::size(kProtections)) {
    pages.SetProtection(page, kProtections[how]);
  } else if (how == std::size(kProtections)) {
    pages.MakeSpecial(page);
  } else {
    pages.Remove(page);
  }
}

// The word at `lastWord` is always readable. The page after it never is.
void AccessEverything(const Pages& pages, std::uintptr_t lastWord, unsigned seed) {
  std::mt19937_64 random(seed);
  const auto anywhere = [&] { return PointerTo(pages.AddressOf(0) + random() % (kPages * kPageSize)); };
  std::array<std::size_t, 2> outcomes{};  // faults, successes
  for (int round = 0; round < 10'000; ++round) {
    std::array<unsigned char, 256> own{};
    const std::size_t size = 1 + random() % own.size();
    ++outcomes[GuardedCopy(own.data(), anywhere(), size)];
    ++outcomes[GuardedCopy(anywhere(), own.data(), size)];
    std::uint64_t word = 0;
    ASSERT_TRUE(GuardedCopy(&word, PointerTo(lastWord), sizeof word));
    ASSERT_EQ(word, kLastWord);
    ASSERT_FALSE(GuardedCopy(&word, PointerTo(lastWord + 1 + random() % sizeof word), sizeof word));
  }
  EXPECT_GT(outcomes[false], 0U);
  EXPECT_GT(outcomes[true], 0U);
}

TEST(ChangingPages, EveryCopyReturns) {
  const Pages pages(kPages);
  const std::uintptr_t lastWord = pages.AddressOf(kPages - 1) - sizeof kLastWord;
  std::memcpy(PointerTo(lastWord), &kLastWord, sizeof kLastWord);
  pages.SetProtection(kPages - 2, Protection::Read);
  pages.Remove(kPages - 1);
  const std::jthread changer([&](const std::stop_token& end) {
    std::mt19937_64 random(static_cast<unsigned>(testing::UnitTest::GetInstance()->random_seed()));
    while (!end.stop_requested()) {
      Change(pages, random() % (kPages - 2), random() % 5);
    }
  });
  std::vector<std::jthread> accessors;  // end before the changer
  for (unsigned seed = 1; seed <= 3; ++seed) {
    accessors.emplace_back([&, seed] { AccessEverything(pages, lastWord, seed); });
  }
}

}  // namespace

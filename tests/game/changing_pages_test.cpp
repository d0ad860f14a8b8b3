// Guarded accesses and searches while another thread removes, protects and renews the pages. Run it for long with
// --gtest_filter='ChangingPages.*' --gtest_repeat=1000.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "game/signature_scan.h"
#include "platform/memory.h"
#include "tests/platform/system.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;
using platform::kPageSize;
using platform::Protection;

constexpr std::size_t kPages = 24;  // of each kind; the last two never change
constexpr std::uint64_t kLastWord = 0x1122'3344'5566'7788;

// At the end of the code, and nowhere else in it.
constexpr std::array<std::uint8_t, 12> kMark = {0xC3, 0x90, 0xCC, 0xF4, 0x90, 0xC3, 0xCC, 0x90, 0xF4, 0xC3, 0x90, 0x90};
constexpr char kMarkMask[] = "xxxxxxxxxxxx";

class ChangingPages : public testing::Test {
 protected:
  ChangingPages() {
    std::memcpy(PointerTo(LastWord()), &kLastWord, sizeof kLastWord);
    data.SetProtection(kPages - 2, Protection::Read);
    data.Remove(kPages - 1);
    for (std::size_t page = 0; page < kPages; ++page) {
      RenewCode(page);
    }
    code.SetProtection(kPages - 1, Protection::ReadWrite);
    std::memcpy(PointerTo(Mark()), kMark.data(), kMark.size());
    code.SetProtection(kPages - 1, Protection::ReadExecute);
  }

  // Readable at all times; the page after it never is.
  std::uintptr_t LastWord() const { return data.AddressOf(kPages - 1) - sizeof kLastWord; }
  std::uintptr_t Mark() const { return code.AddressOf(kPages) - kMark.size(); }

  void Change() {
    std::mt19937_64 random(testing::UnitTest::GetInstance()->random_seed());
    while (!done) {
      const std::size_t page = random() % (kPages - 2);
      data.Renew(page);
      switch (random() % 5) {
        case 0:
          data.Remove(page);
          break;
        case 1:
          data.SetProtection(page, Protection::NoAccess);
          break;
        case 2:
          data.SetProtection(page, Protection::Read);
          break;
        case 3:
          data.Guard(page);
          break;
        default:
          break;  // as new
      }
      RenewCode(page);
      switch (random() % 4) {
        case 0:
          code.Remove(page);
          break;
        case 1:
          code.SetProtection(page, Protection::NoAccess);
          break;
        default:
          break;
      }
    }
  }

  // Each byte is an instruction: return, breakpoint, or one that only the system may use.
  void RenewCode(std::size_t page) const {
    constexpr int kInstructions[] = {0xC3, 0xCC, 0xF4};
    code.Renew(page);
    std::memset(code.At(page), kInstructions[page % std::size(kInstructions)], kPageSize);
    code.SetProtection(page, Protection::ReadExecute);
  }

  void AccessEverything(unsigned seed) {
    std::mt19937_64 random(seed);
    const auto addressIn = [&random](const Pages& pages) {
      constexpr std::uint64_t kNearBorder = 40;
      const std::uintptr_t page = pages.AddressOf(random() % kPages);
      return random() % 2 == 0 ? page + random() % kPageSize : page + kPageSize - kNearBorder + random() % kNearBorder;
    };
    std::array<std::size_t, 2> outcomes{};  // faults, successes
    for (int round = 0; round < 5'000; ++round) {
      std::array<unsigned char, 256> own{};
      const std::size_t size = 1 + random() % own.size();
      ++outcomes[GuardedCopy(own.data(), PointerTo(addressIn(data)), size)];
      ++outcomes[GuardedCopy(PointerTo(addressIn(data)), own.data(), size)];
      ++outcomes[GuardedCall(addressIn(code), {random(), random(), random(), random()})];
      std::uint64_t word = 0;
      ASSERT_TRUE(GuardedCopy(&word, PointerTo(LastWord()), sizeof word));
      ASSERT_EQ(word, kLastWord);
      ASSERT_FALSE(GuardedCopy(&word, PointerTo(LastWord() + 1 + random() % sizeof word), sizeof word));
      if (round % 250 == 0) {
        ASSERT_EQ(game::scan({code.AddressOf(0), kPages * kPageSize}, kMark.data(), kMarkMask), Mark());
      }
    }
    EXPECT_GT(outcomes[false], 0U);
    EXPECT_GT(outcomes[true], 0U);
  }

  const Pages data{kPages};
  const Pages code{kPages};
  std::atomic<bool> done = false;
};

TEST_F(ChangingPages, LetEveryAccessEndAndNothingThatStaysBeMissed) {
  std::thread changer([this] { Change(); });
  std::vector<std::thread> accessors;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    accessors.emplace_back([this, seed] { AccessEverything(seed); });
  }
  for (std::thread& accessor : accessors) {
    accessor.join();
  }
  done = true;
  changer.join();
}

}  // namespace

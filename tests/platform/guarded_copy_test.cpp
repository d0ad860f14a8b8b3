#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/platform/system.h"

namespace {

using platform::GuardedCopy;
using platform::kPageSize;
using platform::Protection;

// What the page after the edge is like.
enum class Beyond { Unmapped, NoAccess, ReadOnly };

void MakeBeyond(Pages& pages, std::size_t index, Beyond beyond) {
  if (beyond == Beyond::Unmapped) {
    pages.Remove(index);
  } else {
    pages.SetProtection(index, beyond == Beyond::NoAccess ? Protection::NoAccess : Protection::Read);
  }
}

// Every path of the copy routine: single steps, its overlapping ends, and around each of its step sizes.
std::vector<std::size_t> Sizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= 200; ++size) {
    sizes.push_back(size);
  }
  for (const std::size_t size : {511u, 512u, 513u, 1024u, 4095u, 4096u}) {
    sizes.push_back(size);
  }
  return sizes;
}

std::vector<unsigned char> Pattern(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<unsigned char>(1 + i * 7 % 251);
  }
  return bytes;
}

TEST(GuardedCopy, CopiesEverySizeToEveryOffsetAndNoByteMore) {
  const std::vector<unsigned char> source = Pattern(4200);
  for (const std::size_t size : Sizes()) {
    for (std::size_t offset = 0; offset < 18; ++offset) {
      SCOPED_TRACE(testing::Message() << size << " bytes at offset " << offset);
      std::vector<unsigned char> destination(size + 32);
      ASSERT_TRUE(GuardedCopy(destination.data() + offset, source.data() + 17 - offset, size));
      std::vector<unsigned char> expected(size + 32);
      std::copy_n(source.begin() + 17 - static_cast<std::ptrdiff_t>(offset), size,
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
      ASSERT_EQ(destination, expected);
    }
  }
}

TEST(GuardedCopy, NoBytesSucceedWhateverTheAddresses) {
  EXPECT_TRUE(GuardedCopy(nullptr, nullptr, 0));
  EXPECT_TRUE(GuardedCopy(PointerTo(~std::uintptr_t{0}), PointerTo(1), 0));
}

TEST(GuardedCopy, ReadsUpToTheEdgeOfThePageAndFailsBeyond) {
  for (const Beyond beyond : {Beyond::Unmapped, Beyond::NoAccess}) {
    Pages pages(2);
    const std::vector<unsigned char> pattern = Pattern(kPageSize);
    std::copy(pattern.begin(), pattern.end(), pages.At(0));
    MakeBeyond(pages, 1, beyond);
    std::vector<unsigned char> destination(2 * kPageSize);
    for (const std::size_t size : Sizes()) {
      SCOPED_TRACE(testing::Message() << size << " bytes, beyond " << static_cast<int>(beyond));
      const unsigned char* const last = pages.At(1) - size;
      ASSERT_TRUE(GuardedCopy(destination.data(), last, size));
      ASSERT_TRUE(std::equal(last, last + size, destination.begin()));
      for (std::size_t over = 1; over <= std::min<std::size_t>(size, 20); ++over) {
        ASSERT_FALSE(GuardedCopy(destination.data(), last + over, size)) << over << " bytes over the edge";
      }
    }
  }
}

TEST(GuardedCopy, WritesUpToTheEdgeOfThePageAndFailsBeyond) {
  for (const Beyond beyond : {Beyond::Unmapped, Beyond::NoAccess, Beyond::ReadOnly}) {
    Pages pages(2);
    MakeBeyond(pages, 1, beyond);
    const std::vector<unsigned char> source = Pattern(kPageSize);
    for (const std::size_t size : Sizes()) {
      SCOPED_TRACE(testing::Message() << size << " bytes, beyond " << static_cast<int>(beyond));
      unsigned char* const last = pages.At(1) - size;
      ASSERT_TRUE(GuardedCopy(last, source.data(), size));
      ASSERT_TRUE(std::equal(last, last + size, source.begin()));
      for (std::size_t over = 1; over <= std::min<std::size_t>(size, 20); ++over) {
        ASSERT_FALSE(GuardedCopy(last + over, source.data(), size)) << over << " bytes over the edge";
      }
    }
    if (beyond == Beyond::ReadOnly) {
      EXPECT_EQ(*pages.At(1), 0) << "nothing was written beyond the edge";
    }
  }
}

TEST(GuardedCopy, FailsAtAddressesThatNothingCanBeMappedAt) {
  std::uint64_t value = 1;
  for (const std::uintptr_t address : {std::uintptr_t{0}, std::uintptr_t{8}, std::uintptr_t{0x8000'0000'0000},
                                       std::uintptr_t{0xFFFF'8000'0000'0000}, ~std::uintptr_t{0} - 3}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(GuardedCopy(&value, PointerTo(address), sizeof value));
    EXPECT_FALSE(GuardedCopy(PointerTo(address), &value, sizeof value));
  }
  EXPECT_EQ(value, 1u);
}

TEST(GuardedCopy, FaultsOfManyThreadsAtATimeStayApart) {
  Pages pages(2);
  pages.Remove(1);
  std::atomic<int> wrong = 0;
  std::array<std::thread, 4> threads;
  for (std::thread& thread : threads) {
    thread = std::thread([&] {
      std::uint64_t value = 0;
      for (int round = 0; round < 2000; ++round) {
        if (!GuardedCopy(&value, pages.At(1) - 8, 8)) {
          ++wrong;
        }
        if (GuardedCopy(&value, pages.At(1) - 7, 8)) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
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
  std::vector<std::size_t> sizes(200);
  std::iota(sizes.begin(), sizes.end(), 1);
  sizes.insert(sizes.end(), {511, 512, 513, 1024, 4095, 4096});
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

TEST(GuardedCopy, ReachesTheEdgeOfThePageAndFailsBeyond) {
  const std::vector<unsigned char> pattern = Pattern(kPageSize);
  for (const Beyond beyond : {Beyond::Unmapped, Beyond::NoAccess, Beyond::ReadOnly}) {
    Pages pages(2);
    MakeBeyond(pages, 1, beyond);
    std::vector<unsigned char> destination(2 * kPageSize);
    for (const std::size_t size : Sizes()) {
      SCOPED_TRACE(testing::Message() << size << " bytes, beyond " << static_cast<int>(beyond));
      unsigned char* const last = pages.At(1) - size;
      ASSERT_TRUE(GuardedCopy(last, pattern.data(), size));
      ASSERT_TRUE(std::equal(last, last + size, pattern.begin()));
      ASSERT_TRUE(GuardedCopy(destination.data(), last, size));
      ASSERT_TRUE(std::equal(last, last + size, destination.begin()));
      for (std::size_t over = 1; over <= std::min<std::size_t>(size, 20); ++over) {
        ASSERT_FALSE(GuardedCopy(last + over, pattern.data(), size)) << over << " bytes over the edge";
        ASSERT_EQ(GuardedCopy(destination.data(), last + over, size), beyond == Beyond::ReadOnly);
      }
    }
    if (beyond == Beyond::ReadOnly) {
      EXPECT_EQ(*pages.At(1), 0) << "nothing was written beyond the edge";
    }
  }
}

}  // namespace

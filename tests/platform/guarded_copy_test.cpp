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

// Every path of the copy routine: single steps, its overlapping ends, and around each of its step sizes. Up to a page.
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

TEST(GuardedCopy, CopiesEverySizeAndNoByteMore) {
  const std::vector<unsigned char> source = Pattern(kPageSize);
  for (const std::size_t size : Sizes()) {
    std::vector<unsigned char> expected(size + 2);
    std::copy_n(source.begin(), size, expected.begin() + 1);
    std::vector<unsigned char> destination(size + 2);
    ASSERT_TRUE(GuardedCopy(destination.data() + 1, source.data(), size));
    ASSERT_EQ(destination, expected);
  }
}

TEST(GuardedCopy, NoBytesSucceedWhateverTheAddresses) {
  EXPECT_TRUE(GuardedCopy(nullptr, nullptr, 0));
  EXPECT_TRUE(GuardedCopy(PointerTo(~std::uintptr_t{0}), PointerTo(1), 0));
}

TEST(GuardedCopy, ReachesTheEdgeOfThePageAndFailsBeyond) {
  const struct {
    const char* beyond;  // the edge
    void (*make)(const Pages& pages);
    bool isReadable;
  } cases[] = {
      {"unmapped", [](const Pages& pages) { pages.Remove(1); }, false},
      {"no access", [](const Pages& pages) { pages.SetProtection(1, Protection::NoAccess); }, false},
      {"read-only", [](const Pages& pages) { pages.SetProtection(1, Protection::Read); }, true},
  };
  for (const auto& [beyond, make, isReadable] : cases) {
    const Pages pages(2);
    make(pages);
    std::vector<unsigned char> own = Pattern(kPageSize);
    for (const std::size_t size : Sizes()) {
      SCOPED_TRACE(testing::Message() << size << " bytes, beyond " << beyond);
      unsigned char* const last = pages.At(1) - size;
      ASSERT_TRUE(GuardedCopy(last, own.data(), size));
      ASSERT_TRUE(GuardedCopy(own.data(), last, size));
      for (std::size_t over = 1; over <= std::min<std::size_t>(size, 20); ++over) {
        ASSERT_FALSE(GuardedCopy(last + over, own.data(), size)) << over << " bytes over the edge";
        ASSERT_EQ(GuardedCopy(own.data(), last + over, size), isReadable);
      }
    }
    if (isReadable) {
      EXPECT_EQ(*pages.At(1), 0) << "nothing was written beyond the edge";
    }
  }
}

}  // namespace

#include "tests/game/test_pages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

alignas(platform::kPageSize) std::uint8_t pages[TestPages::kCount * platform::kPageSize];

}  // namespace

TestPages::TestPages() {
  Protect(0, kCount, platform::Protection::ReadWrite);
  std::ranges::fill(pages, std::uint8_t{0});
}

TestPages::~TestPages() {
  Protect(0, kCount, platform::Protection::ReadWrite);
}

std::span<std::uint8_t> TestPages::Bytes() {
  return pages;
}

game::HostAddress TestPages::Address(std::size_t page, std::ptrdiff_t offset) {
  return reinterpret_cast<game::HostAddress>(pages) + page * platform::kPageSize + static_cast<std::size_t>(offset);
}

void TestPages::Protect(std::size_t page, std::size_t count, platform::Protection protection) {
  platform::NativeProtection previous;
  EXPECT_TRUE(platform::Protect(Address(page), count * platform::kPageSize, protection, previous));
}

// Pages that a test may fill and protect as it likes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/host_memory.h"
#include "platform/memory.h"

// The same pages for every test, so one at a time; each test finds them zeroed and writable.
class TestPages {
 public:
  static constexpr std::size_t kCount = 8;

  TestPages();
  ~TestPages();
  TestPages(const TestPages&) = delete;
  TestPages& operator=(const TestPages&) = delete;

  static std::span<std::uint8_t> Bytes();
  static game::HostAddress Address(std::size_t page, std::ptrdiff_t offset = 0);
  static void Protect(std::size_t page, std::size_t count, platform::Protection protection);
};

// Data and code whose pages another thread takes away, protects and brings back all the time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

#include "tests/platform/system.h"

class ChangingPages {
 public:
  // The bytes that stay, at the end of the code, and nowhere else in it.
  static constexpr std::array<std::uint8_t, 12> kMark = {0xC3, 0x90, 0xCC, 0xF4, 0x90, 0xC3,
                                                         0xCC, 0x90, 0xF4, 0xC3, 0x90, 0x90};

  // Begins to change the pages.
  explicit ChangingPages(std::uint64_t seed);
  // Leaves them as they are then.
  ~ChangingPages();
  ChangingPages(const ChangingPages&) = delete;
  ChangingPages& operator=(const ChangingPages&) = delete;

  // Somewhere in the pages of that kind, preferably near a page's border. Whatever runs at the code returns at once or
  // faults.
  std::uintptr_t DataAddress(std::mt19937_64& random) const;
  std::uintptr_t CodeAddress(std::mt19937_64& random) const;
  // A word of the data that is always there and never changes; the page after it never is.
  std::uintptr_t LastWord() const;
  static constexpr std::uint64_t kLastWord = 0x1122'3344'5566'7788;

  // The code from its first byte; the mark lies at its end.
  std::uintptr_t Code() const { return code.AddressOf(0); }
  std::size_t CodeSize() const { return code.Bytes().size(); }
  std::uintptr_t Mark() const { return Code() + CodeSize() - kMark.size(); }

  std::uint64_t Changes() const { return changes; }

 private:
  void Change(std::uint64_t seed);
  void ChangeData(std::size_t page, std::uint64_t kind);
  void ChangeCode(std::size_t page, std::uint64_t kind);
  void FillCode(std::size_t page);

  Pages data;
  Pages code;
  std::atomic<std::uint64_t> changes = 0;
  std::atomic<bool> done = false;
  std::thread changer;
};

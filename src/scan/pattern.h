// A byte pattern with wildcards, and the filter that finds where several of them may match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace scan {

struct Pattern {
  const std::uint8_t* bytes;
  const char* mask;    // "x": the byte at this offset must match; any other character: any byte
  std::size_t length;  // 0: the pattern matches nowhere

  // Offsets in the pattern. All are 0 if no byte is fixed.
  std::size_t rarest;      // the fixed byte that code has least often
  std::size_t nextRarest;  // the next one; `rarest` if no other byte is fixed
  std::size_t run;         // the three consecutive bytes that pass the filter least often; 0 in a shorter pattern
};

// `mask` ends in NUL. Both must outlive the pattern. Any thread.
[[nodiscard]] Pattern MakePattern(const std::uint8_t* bytes, const char* mask) noexcept;

[[nodiscard]] constexpr bool IsFixed(const Pattern& pattern, std::size_t offset) noexcept {
  return offset < pattern.length && pattern.mask[offset] == 'x';
}

// True if the `pattern.length` bytes at `code` match the pattern. Any thread.
[[nodiscard]] bool Matches(const std::uint8_t* code, const Pattern& pattern) noexcept;

// Accepts every offset at which the `run` of a pattern may start, and few others. Patterns share eight buckets, one bit
// each. A table gives, for half a byte, the buckets that accept it; a table of sixteen bytes is what a vector shuffle
// looks up. The low half of the middle byte is ignored: its table would cost more time than it saves candidates.
struct Filter {
  static constexpr std::size_t kWidth = 3;
  static constexpr std::size_t kBuckets = 8;
  using Table = std::array<std::uint8_t, 16>;

  std::array<Table, kWidth> low = {};  // the middle one is unused
  std::array<Table, kWidth> high = {};

  // Makes bucket `bucket` (0 to 7) accept the pattern's run.
  void Add(const Pattern& pattern, std::size_t bucket) noexcept;

  // True if some bucket accepts the three bytes at `code`. Any thread, once all patterns are added.
  [[nodiscard]] bool Accepts(const std::uint8_t* code) const noexcept {
    return (low[0][code[0] & 0x0F] & high[0][code[0] >> 4] & high[1][code[1] >> 4] & low[2][code[2] & 0x0F] &
            high[2][code[2] >> 4]) != 0;
  }
};

}  // namespace scan

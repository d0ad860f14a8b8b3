// A byte pattern with wildcards, and a filter that finds the offsets at which any of several patterns may match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace scan {

struct Pattern {
  const std::uint8_t* bytes;
  const char* mask;    // "x": the byte at this offset must match; any other character accepts any byte
  std::size_t length;  // a pattern of length 0 is never found

  // Offsets in the pattern. A byte is fixed if its mask is "x". All offsets are 0 if no byte is fixed.
  std::size_t rarest;      // the fixed byte that is least frequent in code
  std::size_t nextRarest;  // the second least frequent fixed byte; `rarest` if no other byte is fixed
  std::size_t run;         // start of the run, the three adjacent bytes that are rarest in code; 0 if `length` < 3
};

// `mask` is NUL-terminated and as long as `bytes`. Both arrays must outlive the pattern. Any thread.
[[nodiscard]] Pattern MakePattern(const std::uint8_t* bytes, const char* mask) noexcept;

[[nodiscard]] constexpr bool IsFixed(const Pattern& pattern, std::size_t offset) noexcept {
  return offset < pattern.length && pattern.mask[offset] == 'x';
}

// Returns true if the `pattern.length` bytes at `code` match the pattern. Any thread.
[[nodiscard]] bool Matches(const std::uint8_t* code, const Pattern& pattern) noexcept;

// Accepts every offset at which the run of an added pattern starts, and few others. Each pattern is in one of eight
// buckets, and each bucket is one bit. A table maps half a byte to the buckets that accept it. It has sixteen bytes, so
// that a vector shuffle can do the lookup. The low half of the middle byte is not checked, since the check would cost
// more time than it saves.
struct Filter {
  static constexpr std::size_t kWidth = 3;
  static constexpr std::size_t kBuckets = 8;
  using Table = std::array<std::uint8_t, 16>;

  std::array<Table, kWidth> low = {};  // low[1] is never read
  std::array<Table, kWidth> high = {};

  // Makes bucket number `bucket` (0 to 7) accept the pattern's run.
  void Add(const Pattern& pattern, std::size_t bucket) noexcept;

  // Returns true if any bucket accepts the three bytes at `code`. Any thread, once all patterns are added.
  [[nodiscard]] bool Accepts(const std::uint8_t* code) const noexcept {
    return (low[0][code[0] & 0x0F] & high[0][code[0] >> 4] & high[1][code[1] >> 4] & low[2][code[2] & 0x0F] &
            high[2][code[2] >> 4]) != 0;
  }
};

}  // namespace scan

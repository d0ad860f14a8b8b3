// A byte pattern with wildcards, and which of its bytes to look for first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

struct Pattern {
  const std::uint8_t* bytes;
  const char* mask;    // "x" stands for the byte of the same place in `bytes`, any other character for every byte
  std::size_t length;  // 0: matches nowhere

  // Places in the pattern. Where no byte is fixed, all are 0.
  std::size_t rarest;      // of the fixed byte that code has least often
  std::size_t nextRarest;  // of the next; `rarest` again when no other is fixed
  std::size_t run;         // of the three bytes in a row that code has least often; 0 for a pattern of fewer
};

// `mask` ends in NUL; both must stay as long as the pattern is used. Any thread.
[[nodiscard]] Pattern make_pattern(const std::uint8_t* bytes, const char* mask) noexcept;

[[nodiscard]] constexpr bool is_fixed(const Pattern& pattern, std::size_t place) noexcept {
  return place < pattern.length && pattern.mask[place] == 'x';
}

// Whether the `pattern.length` bytes at `code` are the pattern's. Any thread.
[[nodiscard]] bool matches(const std::uint8_t* code, const Pattern& pattern) noexcept;

}  // namespace game

// Finds a byte pattern in memory that does not change meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace game {

struct Pattern {
  const std::uint8_t* bytes;
  const char* mask;    // "x" stands for the byte of the same place in `bytes`, any other character for every byte
  std::size_t length;  // at least 1
  std::size_t anchor;  // the first place whose byte is fixed; `length` when none is
};

// `mask` ends in NUL; both must stay as long as the pattern is used. Any thread.
[[nodiscard]] Pattern make_pattern(const std::uint8_t* bytes, const char* mask) noexcept;

// Where in the `size` bytes at `code` the first match starts. Any thread.
[[nodiscard]] std::optional<std::size_t> find_match(const std::uint8_t* code, std::size_t size,
                                                    const Pattern& pattern) noexcept;

}  // namespace game

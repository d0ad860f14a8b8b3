// Finds byte patterns in memory: one at the speed of reading it, several in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/pattern.h"
#include "game/pattern_filter.h"

namespace game {

// Where in the `size` bytes at `code` the first match starts. Any thread.
[[nodiscard]] std::optional<std::size_t> find_match(const std::uint8_t* code, std::size_t size,
                                                    const Pattern& pattern) noexcept;

// A pattern to find and the address of its first match, 0 until found.
struct Sought {
  Pattern pattern;
  std::uint64_t hit = 0;
};

// Still to be found; an empty pattern never is.
[[nodiscard]] constexpr bool is_wanted(const Sought& sought) noexcept {
  return sought.hit == 0 && sought.pattern.length != 0;
}

// Prepares `find_matches` for exactly these patterns. Any thread.
[[nodiscard]] PatternFilter make_filter(std::span<const Sought> sought) noexcept;

// Gives every wanted pattern that matches in the `size` bytes at `code` its hit: the address of its first match, where
// `address`, not 0, is that of the first byte. Each hit is stored as soon as it is known, so what a fault in the middle
// leaves behind is true. Never locks or allocates, and leaves nothing to destroy. Any thread.
void find_matches(const std::uint8_t* code, std::size_t size, std::uint64_t address, const PatternFilter& filter,
                  std::span<Sought> sought) noexcept;

}  // namespace game

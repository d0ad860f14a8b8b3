// Finds byte patterns in memory: one at the speed of reading it, several in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "scan/candidates.h"
#include "scan/pattern.h"

namespace scan {

// Offset of the first match in the `size` bytes at `code`. Any thread.
[[nodiscard]] std::optional<std::size_t> FindFirst(const std::uint8_t* code, std::size_t size, const Pattern& pattern,
                                                   const CandidateLoops& loops = FastestLoops()) noexcept;

// A pattern to find, and the address of its first match: 0 until found.
struct Target {
  Pattern pattern;
  std::uint64_t hit = 0;
};

// True while the pattern has not been found. Always false for an empty pattern.
[[nodiscard]] constexpr bool IsPending(const Target& target) noexcept {
  return target.hit == 0 && target.pattern.length != 0;
}

// Prepares `FindAll` for exactly these targets. Any thread.
[[nodiscard]] Filter MakeFilter(std::span<const Target> targets) noexcept;

// Sets the hit of every pending target that matches in the `size` bytes at `code`, whose first byte has the address
// `address`, not 0. Each hit is stored as soon as it is known, so those left behind by a fault are correct. Never locks
// or allocates, and leaves nothing to destroy. Any thread.
void FindAll(const std::uint8_t* code, std::size_t size, std::uint64_t address, const Filter& filter,
             std::span<Target> targets, const CandidateLoops& loops = FastestLoops()) noexcept;

}  // namespace scan

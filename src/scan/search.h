// Finds byte patterns in memory: one pattern about as fast as memory can be read, or several patterns in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "scan/candidates.h"
#include "scan/pattern.h"

namespace scan {

// Returns the offset of the first match in the `size` bytes at `code`, or nullopt if nothing matches. Any thread.
[[nodiscard]] std::optional<std::size_t> FindFirst(const std::uint8_t* code, std::size_t size, const Pattern& pattern,
                                                   const CandidateLoops& loops = FastestLoops()) noexcept;

// A pattern to find, and the address of its first match: 0 until found.
struct Target {
  Pattern pattern;
  std::uint64_t hit = 0;
};

// Returns true while the pattern has not been found. Always false for an empty pattern.
[[nodiscard]] constexpr bool IsPending(const Target& target) noexcept {
  return target.hit == 0 && target.pattern.length != 0;
}

// Returns the filter to pass to `FindAll` together with these targets. Any thread.
[[nodiscard]] Filter MakeFilter(std::span<const Target> targets) noexcept;

// Sets the hit of every pending target that matches in the `size` bytes at `code`. `address` is the address to report
// for the first byte; it must not be 0. Each hit is stored as soon as it is known, so the hits are correct even if a
// fault ends the search. Takes no lock, allocates nothing and owns nothing. Any thread.
void FindAll(const std::uint8_t* code, std::size_t size, std::uint64_t address, const Filter& filter,
             std::span<Target> targets, const CandidateLoops& loops = FastestLoops()) noexcept;

}  // namespace scan

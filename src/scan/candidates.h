// The inner loops of the search. They skip to the next offset at which a pattern may match.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/pattern.h"

namespace scan {

// One implementation of the loops. All implementations return the same offsets.
struct CandidateLoops {
  const char* name;

  // Returns the first offset in [from, end) at which the pattern's two rarest bytes match, or `end` if no offset
  // qualifies. The pattern must have a fixed byte. Reads only below `code` + `end` - 1 + the pattern's length. Any
  // thread.
  std::size_t (*NextPair)(const std::uint8_t* code, std::size_t from, std::size_t end, const Pattern& pattern) noexcept;

  // Returns the first offset in [from, end) that the filter accepts, or `end` if it accepts none. Reads only below
  // `code` + `end` + 2. Any thread.
  std::size_t (*NextRun)(const std::uint8_t* code, std::size_t from, std::size_t end, const Filter& filter) noexcept;
};

extern const CandidateLoops kPlainLoops;
extern const CandidateLoops kAvx2Loops;  // may be called only if HasAvx2 returns true

// Returns true if the processor and the system support AVX2. Any thread.
[[nodiscard]] bool HasAvx2() noexcept;

// Returns the fastest loops that this processor supports. Any thread.
[[nodiscard]] inline const CandidateLoops& FastestLoops() noexcept {
  return HasAvx2() ? kAvx2Loops : kPlainLoops;
}

}  // namespace scan

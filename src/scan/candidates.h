// The inner loops of the search: the next offset that is worth comparing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/pattern.h"

namespace scan {

// One implementation of the loops. All give the same offsets.
struct CandidateLoops {
  const char* name;

  // The first start from `from` to before `end` where the pattern's two rarest bytes match; `end` if no start matches.
  // Reads nothing past `code` + `end` - 1 + the pattern's length. The pattern has a fixed byte. Any thread.
  std::size_t (*NextPair)(const std::uint8_t* code, std::size_t from, std::size_t end, const Pattern& pattern) noexcept;

  // The first offset from `from` to before `end` that the filter accepts, or `end`. Reads nothing past
  // `code` + `end` + 2. Any thread.
  std::size_t (*NextRun)(const std::uint8_t* code, std::size_t from, std::size_t end, const Filter& filter) noexcept;
};

extern const CandidateLoops kPlainLoops;
extern const CandidateLoops kAvx2Loops;  // must not be called where HasAvx2 is false

// True if the processor and the system support AVX2. Any thread.
[[nodiscard]] bool HasAvx2() noexcept;

// The fastest loops that this processor supports. Any thread.
[[nodiscard]] inline const CandidateLoops& FastestLoops() noexcept {
  return HasAvx2() ? kAvx2Loops : kPlainLoops;
}

}  // namespace scan

// Finds code that almost matches a signature, where a new build may have changed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/signature.h"
#include "tools/sigcheck/mapped_image.h"

namespace sigcheck {

struct NearMatch {
  std::uint32_t rva;
  std::size_t mismatches;  // number of fixed bytes that differ, at least 1
};

// Returns at most this many, each with less than half of the fixed bytes differing: the fewest mismatches first, and of
// equal ones the lower address first. Exact matches are left out.
inline constexpr std::size_t kMaxNearMatches = 3;
[[nodiscard]] std::vector<NearMatch> FindNearMatches(std::span<const CodeRegion> code,
                                                     const game::Signature& signature);

}  // namespace sigcheck

// Finds code that almost matches a signature, since a new build may differ in a few bytes.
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

inline constexpr std::size_t kMaxNearMatches = 3;

// Returns the best near matches, at most kMaxNearMatches, sorted by mismatches and then by address. In a near match,
// fewer than half of the fixed bytes differ. Exact matches are left out.
[[nodiscard]] std::vector<NearMatch> FindNearMatches(std::span<const CodeRegion> code,
                                                     const game::Signature& signature);

}  // namespace sigcheck

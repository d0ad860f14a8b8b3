// Where code almost matches a signature: the places to look at when a new build has changed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/signature.h"
#include "tools/sigcheck/mapped_image.h"

namespace sigcheck {

struct NearPlace {
  std::uint32_t rva;
  std::size_t differing;  // fixed bytes of the signature that the code differs in, at least 1

  bool operator==(const NearPlace&) const = default;
};

// At most this many places, each with less than half of the fixed bytes differing: the fewest first, of as many the
// lower address first. Places that match are left out.
inline constexpr std::size_t kMostNearPlaces = 3;
[[nodiscard]] std::vector<NearPlace> NearestPlaces(std::span<const CodeRegion> code, const game::Signature& signature);

}  // namespace sigcheck

#include "tools/sigcheck/nearest.h"

#include <algorithm>

namespace sigcheck {
namespace {

// Stops counting above `most`.
std::size_t CountDiffering(const std::uint8_t* code, const game::Signature& signature, std::size_t most) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < signature.length && differing <= most; ++i) {
    differing += signature.mask[i] == 'x' && code[i] != signature.bytes[i] ? 1 : 0;
  }
  return differing;
}

}  // namespace

std::vector<NearPlace> NearestPlaces(std::span<const CodeRegion> code, const game::Signature& signature) {
  const auto fixed = static_cast<std::size_t>(std::ranges::count(signature.Mask(), 'x'));
  std::vector<NearPlace> nearest;
  // What a place may differ in to be listed; falls once the list is full, as a later place must then be better.
  std::size_t most = fixed == 0 ? 0 : (fixed - 1) / 2;
  for (const CodeRegion& region : code) {
    for (std::size_t start = 0; most > 0 && start + signature.length <= region.bytes.size(); ++start) {
      const std::size_t differing = CountDiffering(&region.bytes[start], signature, most);
      if (differing == 0 || differing > most) {
        continue;
      }
      const auto at = std::ranges::upper_bound(nearest, differing, {}, &NearPlace::differing);
      nearest.insert(at, {static_cast<std::uint32_t>(region.rva + start), differing});
      if (nearest.size() > kMostNearPlaces) {
        nearest.pop_back();
      }
      if (nearest.size() == kMostNearPlaces) {
        most = nearest.back().differing - 1;
      }
    }
  }
  return nearest;
}

}  // namespace sigcheck

#include "tools/sigcheck/nearest.h"

#include <algorithm>

namespace sigcheck {
namespace {

struct FixedByte {
  std::size_t offset;
  std::uint8_t byte;
};

std::vector<FixedByte> FixedBytes(const game::Signature& signature) {
  std::vector<FixedByte> fixed;
  for (std::size_t i = 0; i < signature.length; ++i) {
    if (signature.mask[i] == 'x') {
      fixed.push_back({i, signature.bytes[i]});
    }
  }
  return fixed;
}

// Stops counting above `most`.
std::size_t CountDiffering(const std::uint8_t* code, std::span<const FixedByte> fixed, std::size_t most) {
  std::size_t differing = 0;
  for (const auto& [offset, byte] : fixed) {
    differing += code[offset] == byte ? 0 : 1;
    if (differing > most) {
      break;
    }
  }
  return differing;
}

}  // namespace

std::vector<NearPlace> NearestPlaces(std::span<const CodeRegion> code, const game::Signature& signature) {
  const std::vector<FixedByte> fixed = FixedBytes(signature);
  std::vector<NearPlace> nearest;
  // What a place may differ in to be listed; falls once the list is full, as a later place must then be better.
  std::size_t most = fixed.empty() ? 0 : (fixed.size() - 1) / 2;
  for (const CodeRegion& region : code) {
    for (std::size_t start = 0; most > 0 && start + signature.length <= region.bytes.size(); ++start) {
      const std::size_t differing = CountDiffering(&region.bytes[start], fixed, most);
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

#include "tools/sigcheck/near_matches.h"

#include <algorithm>

namespace sigcheck {
namespace {

// Counts the fixed bytes that differ. Stops once the count exceeds `limit`.
std::size_t CountMismatches(const std::uint8_t* code, const game::Signature& signature, std::size_t limit) {
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < signature.length && mismatches <= limit; ++i) {
    mismatches += signature.mask[i] == 'x' && code[i] != signature.bytes[i] ? 1 : 0;
  }
  return mismatches;
}

}  // namespace

std::vector<NearMatch> FindNearMatches(std::span<const CodeRegion> code, const game::Signature& signature) {
  const auto fixedBytes = static_cast<std::size_t>(std::ranges::count(signature.Mask(), 'x'));
  std::vector<NearMatch> nearest;
  // The most mismatches a new entry may have. Once the list is full, a new entry must have fewer than the last entry.
  std::size_t limit = fixedBytes == 0 ? 0 : (fixedBytes - 1) / 2;
  for (const CodeRegion& region : code) {
    for (std::size_t start = 0; limit > 0 && start + signature.length <= region.bytes.size(); ++start) {
      const std::size_t mismatches = CountMismatches(&region.bytes[start], signature, limit);
      if (mismatches == 0 || mismatches > limit) {
        continue;
      }
      const auto position = std::ranges::upper_bound(nearest, mismatches, {}, &NearMatch::mismatches);
      nearest.insert(position, {static_cast<std::uint32_t>(region.rva + start), mismatches});
      if (nearest.size() > kMaxNearMatches) {
        nearest.pop_back();
      }
      if (nearest.size() == kMaxNearMatches) {
        limit = nearest.back().mismatches - 1;
      }
    }
  }
  return nearest;
}

}  // namespace sigcheck

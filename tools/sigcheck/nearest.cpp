#include "tools/sigcheck/nearest.h"

#include <emmintrin.h>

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

constexpr std::size_t kStarts = sizeof(__m128i);

// Whether at most `most` bytes differ at any of the kStarts starts from `code` on.
bool AnyIsNear(const std::uint8_t* code, std::span<const FixedByte> fixed, std::size_t most) {
  __m128i differing = _mm_set1_epi8(static_cast<char>(fixed.size()));
  for (const auto& [offset, byte] : fixed) {
    const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + offset));
    differing = _mm_add_epi8(differing, _mm_cmpeq_epi8(there, _mm_set1_epi8(static_cast<char>(byte))));
  }
  const __m128i within = _mm_min_epu8(differing, _mm_set1_epi8(static_cast<char>(most)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(differing, within)) != 0;
}

}  // namespace

std::vector<NearPlace> NearestPlaces(std::span<const CodeRegion> code, const game::Signature& signature) {
  const std::vector<FixedByte> fixed = FixedBytes(signature);
  std::vector<NearPlace> nearest;
  // What a place may differ in to be listed; falls once the list is full, as a later place must then be better.
  std::size_t most = fixed.empty() ? 0 : (fixed.size() - 1) / 2;
  for (const CodeRegion& region : code) {
    for (std::size_t start = 0; most > 0 && start + signature.length <= region.bytes.size(); ++start) {
      const std::uint8_t* const place = &region.bytes[start];
      // Nearly all code is far from any signature.
      if (start + kStarts - 1 + signature.length <= region.bytes.size() && !AnyIsNear(place, fixed, most)) {
        start += kStarts - 1;
        continue;
      }
      const std::size_t differing = CountDiffering(place, fixed, most);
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

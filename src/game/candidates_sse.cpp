// Half the width, for processors without AVX2. Every one of 64 bits compares bytes; the byte shuffle, which the filter
// needs, came with SSSE3.
#include <immintrin.h>

#include <bit>

#include "game/candidates.h"

#define BRIDGE_VECTOR [[gnu::target("ssse3")]]
#define BRIDGE_SSE_STEP BRIDGE_VECTOR [[gnu::always_inline]] inline

namespace game::sse {
namespace {

using Vector = __m128i;
using Marks = Vector;  // all bits of a byte that is marked

BRIDGE_SSE_STEP Vector load(const std::uint8_t* bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

BRIDGE_SSE_STEP Vector repeat(std::uint8_t byte) noexcept {
  return _mm_set1_epi8(static_cast<char>(byte));
}

BRIDGE_SSE_STEP Marks equal(Vector a, Vector b) noexcept {
  return _mm_cmpeq_epi8(a, b);
}

BRIDGE_SSE_STEP Vector both_of(Vector a, Vector b) noexcept {
  return _mm_and_si128(a, b);
}

BRIDGE_SSE_STEP Vector all_of(Vector a, Vector b, Vector c) noexcept {
  return both_of(both_of(a, b), c);
}

BRIDGE_SSE_STEP Vector low_table(const PatternFilter::Table& table) noexcept {
  return load(table.data());
}

BRIDGE_SSE_STEP Vector high_table(const PatternFilter::Table& table) noexcept {
  return low_table(table);
}

BRIDGE_SSE_STEP Vector look_up_low(Vector table, Vector bytes) noexcept {
  return _mm_shuffle_epi8(table, both_of(bytes, repeat(0x0F)));
}

BRIDGE_SSE_STEP Vector look_up_high(Vector table, Vector bytes) noexcept {
  return look_up_low(table, _mm_srli_epi16(bytes, 4));
}

// A bit for every byte, the first one's lowest.
BRIDGE_SSE_STEP std::uint64_t bits(Marks marks) noexcept {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
}

}  // namespace

bool is_available() noexcept {
  return __builtin_cpu_supports("ssse3") != 0;
}

#include "game/candidates_vector.inc"

}  // namespace game::sse

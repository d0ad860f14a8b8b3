// The only functions built for AVX2; they run where `is_available` has said so. They keep no vector on the stack: where
// the stack is a multiple of 16 only, as on Windows, GCC takes 32 for granted.
#include <immintrin.h>

#include <bit>

#include "game/candidates.h"

#define BRIDGE_VECTOR [[gnu::target("avx2")]]
#define BRIDGE_AVX2_STEP BRIDGE_VECTOR [[gnu::always_inline]] inline

namespace game::avx2 {
namespace {

using Vector = __m256i;
using Marks = Vector;  // all bits of a byte that is marked

BRIDGE_AVX2_STEP Vector load(const std::uint8_t* bytes) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

BRIDGE_AVX2_STEP Vector repeat(std::uint8_t byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

BRIDGE_AVX2_STEP Marks equal(Vector a, Vector b) noexcept {
  return _mm256_cmpeq_epi8(a, b);
}

BRIDGE_AVX2_STEP Vector both_of(Vector a, Vector b) noexcept {
  return _mm256_and_si256(a, b);
}

BRIDGE_AVX2_STEP Vector all_of(Vector a, Vector b, Vector c) noexcept {
  return both_of(both_of(a, b), c);
}

// Twice, since a shuffle looks up in its own half of the vector.
BRIDGE_AVX2_STEP Vector low_table(const PatternFilter::Table& table) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

BRIDGE_AVX2_STEP Vector high_table(const PatternFilter::Table& table) noexcept {
  return low_table(table);
}

BRIDGE_AVX2_STEP Vector look_up_low(Vector table, Vector bytes) noexcept {
  return _mm256_shuffle_epi8(table, both_of(bytes, repeat(0x0F)));
}

BRIDGE_AVX2_STEP Vector look_up_high(Vector table, Vector bytes) noexcept {
  return look_up_low(table, _mm256_srli_epi16(bytes, 4));
}

// A bit for every byte, the first one's lowest.
BRIDGE_AVX2_STEP std::uint64_t bits(Marks marks) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
}

}  // namespace

bool is_available() noexcept {
  return __builtin_cpu_supports("avx2") != 0;
}

#include "game/candidates_vector.inc"

}  // namespace game::avx2

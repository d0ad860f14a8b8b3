// Twice the width of AVX2, for processors whose byte shuffle looks up in 64 bytes: these are also the ones that do not
// run slower for such vectors. GCC 12 takes the unmasked forms of some instructions for uses of an unset value; a mask
// of all places is left out of the code.
#include <immintrin.h>

#include <array>
#include <bit>

#include "game/candidates.h"

#define BRIDGE_VECTOR [[gnu::target("avx512bw,avx512vbmi")]]
#define BRIDGE_AVX512_STEP BRIDGE_VECTOR [[gnu::always_inline]] inline

namespace game::avx512 {
namespace {

using Vector = __m512i;
using Marks = __mmask64;

constexpr Marks kAllPlaces = ~Marks{0};

// For each place of a vector, a quarter of its number.
constexpr std::array<std::uint8_t, 64> kQuarters = [] {
  std::array<std::uint8_t, 64> quarters = {};
  for (std::size_t i = 0; i < quarters.size(); ++i) {
    quarters[i] = static_cast<std::uint8_t>(i / 4);
  }
  return quarters;
}();

BRIDGE_AVX512_STEP Vector load(const std::uint8_t* bytes) noexcept {
  return _mm512_loadu_si512(bytes);
}

BRIDGE_AVX512_STEP Vector repeat(std::uint8_t byte) noexcept {
  return _mm512_set1_epi8(static_cast<char>(byte));
}

BRIDGE_AVX512_STEP Marks equal(Vector a, Vector b) noexcept {
  return _mm512_cmpeq_epi8_mask(a, b);
}

BRIDGE_AVX512_STEP Marks both_of(Marks a, Marks b) noexcept {
  return a & b;
}

BRIDGE_AVX512_STEP Vector all_of(Vector a, Vector b, Vector c) noexcept {
  return _mm512_ternarylogic_epi64(a, b, c, 0x80);
}

// Only the lowest six bits of a place count.
BRIDGE_AVX512_STEP Vector look_up(Vector table, Vector places) noexcept {
  return _mm512_maskz_permutexvar_epi8(kAllPlaces, places, table);
}

// By the lowest six bits of a byte: the table four times.
BRIDGE_AVX512_STEP Vector low_table(const PatternFilter::Table& table) noexcept {
  return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

// By the highest six bits of a byte: each entry four times.
BRIDGE_AVX512_STEP Vector high_table(const PatternFilter::Table& table) noexcept {
  return look_up(low_table(table), load(kQuarters.data()));
}

BRIDGE_AVX512_STEP Vector look_up_low(Vector table, Vector bytes) noexcept {
  return look_up(table, bytes);
}

BRIDGE_AVX512_STEP Vector look_up_high(Vector table, Vector bytes) noexcept {
  return look_up(table, _mm512_srli_epi16(bytes, 2));
}

BRIDGE_AVX512_STEP std::uint64_t bits(Marks marks) noexcept {
  return marks;
}

}  // namespace

bool is_available() noexcept {
  return __builtin_cpu_supports("avx512vbmi") != 0;
}

#include "game/candidates_vector.inc"

}  // namespace game::avx512

// The only functions built for AVX2.
#include <immintrin.h>

#include <bit>

#include "scan/candidates.h"

#define BRIDGE_AVX2 [[gnu::target("avx2")]]
#define BRIDGE_AVX2_INLINE BRIDGE_AVX2 [[gnu::always_inline]] inline

namespace scan {
namespace {

using Vector = __m256i;

constexpr std::size_t kVector = sizeof(Vector);
constexpr std::size_t kStep = 2 * kVector;  // bytes tested per branch: a cache line

// Prefetching this far ahead hides page table walks. The processor's own prefetching stops at the end of a page.
constexpr std::size_t kPrefetchDistance = 8192;

BRIDGE_AVX2_INLINE void Prefetch(const std::uint8_t* bytes) noexcept {
  _mm_prefetch(reinterpret_cast<const char*>(bytes + kPrefetchDistance), _MM_HINT_T0);
}

BRIDGE_AVX2_INLINE Vector Load(const std::uint8_t* bytes) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const Vector*>(bytes));
}

BRIDGE_AVX2_INLINE Vector Repeat(std::uint8_t byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

BRIDGE_AVX2_INLINE Vector And(Vector a, Vector b) noexcept {
  return _mm256_and_si256(a, b);
}

// Loads the table into both halves of the vector, since a shuffle looks up each half separately.
BRIDGE_AVX2_INLINE Vector LoadTable(const Filter::Table& table) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

BRIDGE_AVX2_INLINE Vector LookUpLow(Vector table, Vector bytes) noexcept {
  return _mm256_shuffle_epi8(table, And(bytes, Repeat(0x0F)));
}

BRIDGE_AVX2_INLINE Vector LookUpHigh(Vector table, Vector bytes) noexcept {
  return LookUpLow(table, _mm256_srli_epi16(bytes, 4));
}

// Returns one bit per byte, set if the bytes are equal. The lowest bit is for the first byte.
BRIDGE_AVX2_INLINE std::uint64_t EqualBits(Vector a, Vector b) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
}

BRIDGE_AVX2 std::size_t NextPair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                 const Pattern& pattern) noexcept {
  const std::uint8_t* const rarest = code + pattern.rarest;
  const std::uint8_t* const nextRarest = code + pattern.nextRarest;
  const Vector rarestByte = Repeat(pattern.bytes[pattern.rarest]);
  const Vector nextRarestByte = Repeat(pattern.bytes[pattern.nextRarest]);
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    Prefetch(code + at);
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < kStep; i += kVector) {
      found |= (EqualBits(Load(rarest + at + i), rarestByte) & EqualBits(Load(nextRarest + at + i), nextRarestByte))
               << i;
    }
    if (found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  return kPlainLoops.NextPair(code, at, end, pattern);
}

BRIDGE_AVX2 std::size_t NextRun(const std::uint8_t* code, std::size_t from, std::size_t end,
                                const Filter& filter) noexcept {
  const Vector low0 = LoadTable(filter.low[0]);
  const Vector low2 = LoadTable(filter.low[2]);
  const Vector high0 = LoadTable(filter.high[0]);
  const Vector high1 = LoadTable(filter.high[1]);
  const Vector high2 = LoadTable(filter.high[2]);
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    Prefetch(code + at);
    std::uint64_t rejected = 0;
    for (std::size_t i = 0; i < kStep; i += kVector) {
      const Vector first = Load(code + at + i);
      const Vector second = Load(code + at + i + 1);
      const Vector third = Load(code + at + i + 2);
      const Vector buckets = And(And(And(LookUpLow(low0, first), LookUpHigh(high0, first)), LookUpHigh(high1, second)),
                                 And(LookUpLow(low2, third), LookUpHigh(high2, third)));
      rejected |= EqualBits(buckets, Repeat(0)) << i;
    }
    if (~rejected != 0) {
      return at + static_cast<std::size_t>(std::countr_one(rejected));
    }
  }
  return kPlainLoops.NextRun(code, at, end, filter);
}

}  // namespace

bool HasAvx2() noexcept {
  return __builtin_cpu_supports("avx2") != 0;
}

constinit const CandidateLoops kAvx2Loops = {"AVX2", &NextPair, &NextRun};

}  // namespace scan

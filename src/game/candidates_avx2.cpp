// The only functions built for AVX2; they run where `is_available` has said so. They keep no vector on the stack: where
// the stack is a multiple of 16 only, as on Windows, GCC takes 32 for granted.
#include <immintrin.h>

#include <bit>

#include "game/candidates.h"

#define BRIDGE_AVX2 [[gnu::target("avx2")]]
#define BRIDGE_AVX2_STEP BRIDGE_AVX2 [[gnu::always_inline]] inline

namespace game::avx2 {
namespace {

constexpr std::size_t kVector = 32;
constexpr std::size_t kStep = 2 * kVector;  // for one branch

// Far enough for the page to be looked up by then: the processor's own prefetching stops at every page's end.
constexpr std::size_t kAhead = 8192;

BRIDGE_AVX2_STEP __m256i load(const std::uint8_t* bytes) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

BRIDGE_AVX2_STEP __m256i repeat(std::uint8_t byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

BRIDGE_AVX2_STEP __m256i repeat(const PatternFilter::Table& table) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

BRIDGE_AVX2_STEP bool any(__m256i bits) noexcept {
  return _mm256_testz_si256(bits, bits) == 0;
}

// A bit for every byte of the two vectors whose highest bit is set.
BRIDGE_AVX2_STEP std::uint64_t highest_bits(__m256i first, __m256i second) noexcept {
  const auto bits = [](int mask) { return std::uint64_t{static_cast<std::uint32_t>(mask)}; };
  return bits(_mm256_movemask_epi8(first)) | bits(_mm256_movemask_epi8(second)) << kVector;
}

BRIDGE_AVX2_STEP void prefetch(const std::uint8_t* bytes) noexcept {
  _mm_prefetch(reinterpret_cast<const char*>(bytes), _MM_HINT_T0);
}

// All bits of each byte where both of the pattern's bytes stand.
BRIDGE_AVX2_STEP __m256i both(const std::uint8_t* first, __m256i firstByte, const std::uint8_t* second,
                              __m256i secondByte) noexcept {
  return _mm256_and_si256(_mm256_cmpeq_epi8(load(first), firstByte), _mm256_cmpeq_epi8(load(second), secondByte));
}

// A filter's tables, each twice, since a shuffle looks up in its own half of the vector.
struct Tables {
  __m256i low[PatternFilter::kWidth];
  __m256i high[PatternFilter::kWidth];
};

BRIDGE_AVX2_STEP Tables tables_of(const PatternFilter& filter) noexcept {
  return {{repeat(filter.low[0]), repeat(filter.low[1]), repeat(filter.low[2])},
          {repeat(filter.high[0]), repeat(filter.high[1]), repeat(filter.high[2])}};
}

// PatternFilter::Buckets of the 32 places from `code` on.
BRIDGE_AVX2_STEP __m256i buckets(const std::uint8_t* code, const Tables& tables) noexcept {
  const __m256i halfMask = repeat(0x0F);
  __m256i accepting = repeat(0xFF);
  for (std::size_t i = 0; i < PatternFilter::kWidth; ++i) {
    const __m256i bytes = load(code + i);
    const __m256i lowHalves = _mm256_and_si256(bytes, halfMask);
    const __m256i highHalves = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), halfMask);
    accepting = _mm256_and_si256(accepting, _mm256_shuffle_epi8(tables.low[i], lowHalves));
    accepting = _mm256_and_si256(accepting, _mm256_shuffle_epi8(tables.high[i], highHalves));
  }
  return accepting;
}

BRIDGE_AVX2_STEP __m256i is_zero(__m256i bytes) noexcept {
  return _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256());
}

}  // namespace

bool is_available() noexcept {
  return __builtin_cpu_supports("avx2") != 0;
}

BRIDGE_AVX2 std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                  const Pattern& pattern) noexcept {
  const std::uint8_t* const rarest = code + pattern.rarest;
  const std::uint8_t* const nextRarest = code + pattern.nextRarest;
  const __m256i rarestByte = repeat(pattern.bytes[pattern.rarest]);
  const __m256i nextRarestByte = repeat(pattern.bytes[pattern.nextRarest]);
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    prefetch(code + at + kAhead);
    const __m256i first = both(rarest + at, rarestByte, nextRarest + at, nextRarestByte);
    const __m256i second = both(rarest + at + kVector, rarestByte, nextRarest + at + kVector, nextRarestByte);
    if (any(_mm256_or_si256(first, second))) {
      return at + static_cast<std::size_t>(std::countr_zero(highest_bits(first, second)));
    }
  }
  return plain::next_pair(code, at, end, pattern);
}

BRIDGE_AVX2 std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                                 const PatternFilter& filter) noexcept {
  const Tables tables = tables_of(filter);
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    prefetch(code + at + kAhead);
    const __m256i first = buckets(code + at, tables);
    const __m256i second = buckets(code + at + kVector, tables);
    if (any(_mm256_or_si256(first, second))) {
      return at + static_cast<std::size_t>(std::countr_one(highest_bits(is_zero(first), is_zero(second))));
    }
  }
  return plain::next_run(code, at, end, filter);
}

}  // namespace game::avx2

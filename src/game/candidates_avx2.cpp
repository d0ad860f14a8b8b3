// The only functions built for AVX2; they run where `is_available` has said so. They keep no vector on the stack: where
// the stack is a multiple of 16 only, as on Windows, GCC takes 32 for granted.
#include <immintrin.h>

#include <bit>

#include "game/candidates.h"

#define BRIDGE_VECTOR [[gnu::target("avx2")]]
#define BRIDGE_VECTOR_STEP BRIDGE_VECTOR [[gnu::always_inline]] inline

namespace game::avx2 {
namespace {

using Vector = __m256i;
using Marks = Vector;  // all bits of a byte that is marked

BRIDGE_VECTOR_STEP Vector load(const std::uint8_t* bytes) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

BRIDGE_VECTOR_STEP Vector repeat(std::uint8_t byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

BRIDGE_VECTOR_STEP Marks equal(Vector a, Vector b) noexcept {
  return _mm256_cmpeq_epi8(a, b);
}

BRIDGE_VECTOR_STEP Vector both_of(Vector a, Vector b) noexcept {
  return _mm256_and_si256(a, b);
}

BRIDGE_VECTOR_STEP Vector all_of(Vector a, Vector b, Vector c) noexcept {
  return both_of(both_of(a, b), c);
}

// Twice, since a shuffle looks up in its own half of the vector.
BRIDGE_VECTOR_STEP Vector low_table(const PatternFilter::Table& table) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

BRIDGE_VECTOR_STEP Vector high_table(const PatternFilter::Table& table) noexcept {
  return low_table(table);
}

BRIDGE_VECTOR_STEP Vector look_up_low(Vector table, Vector bytes) noexcept {
  return _mm256_shuffle_epi8(table, both_of(bytes, repeat(0x0F)));
}

BRIDGE_VECTOR_STEP Vector look_up_high(Vector table, Vector bytes) noexcept {
  return look_up_low(table, _mm256_srli_epi16(bytes, 4));
}

// A bit for every byte, the first one's lowest.
BRIDGE_VECTOR_STEP std::uint64_t bits(Marks marks) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
}

constexpr std::size_t kVector = sizeof(Vector);
constexpr std::size_t kStep = 64;  // for one branch: a line of the cache

// Far enough for the page to be looked up by then: the processor's own prefetching stops at every page's end.
constexpr std::size_t kAhead = 8192;

BRIDGE_VECTOR_STEP void prefetch(const std::uint8_t* bytes) noexcept {
  _mm_prefetch(reinterpret_cast<const char*>(bytes), _MM_HINT_T0);
}

// A pattern's two rarest bytes, and where they stand if the pattern starts at the code's first byte.
struct Pair {
  const std::uint8_t* rarest;
  const std::uint8_t* nextRarest;
  Vector rarestByte;
  Vector nextRarestByte;
};

// Marks each start from `at` on where both bytes stand.
BRIDGE_VECTOR_STEP Marks pairs(const Pair& pair, std::size_t at) noexcept {
  return both_of(equal(load(pair.rarest + at), pair.rarestByte),
                 equal(load(pair.nextRarest + at), pair.nextRarestByte));
}

struct Tables {
  Vector low[PatternFilter::kWidth];
  Vector high[PatternFilter::kWidth];
};

// Marks each place from `code` on that the filter accepts for no bucket.
BRIDGE_VECTOR_STEP Marks refused(const std::uint8_t* code, const Tables& tables) noexcept {
  Vector accepting = repeat(0xFF);
  for (std::size_t i = 0; i < PatternFilter::kWidth; ++i) {
    const Vector bytes = load(code + i);
    accepting = all_of(accepting, look_up_low(tables.low[i], bytes), look_up_high(tables.high[i], bytes));
  }
  return equal(accepting, repeat(0));
}

}  // namespace

bool is_available() noexcept {
  return __builtin_cpu_supports("avx2") != 0;
}

BRIDGE_VECTOR std::size_t next_pair(const std::uint8_t* code, std::size_t from, std::size_t end,
                                    const Pattern& pattern) noexcept {
  const Pair pair = {code + pattern.rarest, code + pattern.nextRarest, repeat(pattern.bytes[pattern.rarest]),
                     repeat(pattern.bytes[pattern.nextRarest])};
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    prefetch(code + at + kAhead);
    std::uint64_t found = 0;
    for (std::size_t i = 0; i < kStep; i += kVector) {
      found |= bits(pairs(pair, at + i)) << i;
    }
    if (found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  return plain::next_pair(code, at, end, pattern);
}

BRIDGE_VECTOR std::size_t next_run(const std::uint8_t* code, std::size_t from, std::size_t end,
                                   const PatternFilter& filter) noexcept {
  Tables tables;
  for (std::size_t i = 0; i < PatternFilter::kWidth; ++i) {
    tables.low[i] = low_table(filter.low[i]);
    tables.high[i] = high_table(filter.high[i]);
  }
  std::size_t at = from;
  for (; end - at >= kStep; at += kStep) {
    prefetch(code + at + kAhead);
    std::uint64_t none = 0;
    for (std::size_t i = 0; i < kStep; i += kVector) {
      none |= bits(refused(code + at + i, tables)) << i;
    }
    if (~none != 0) {
      return at + static_cast<std::size_t>(std::countr_one(none));
    }
  }
  return plain::next_run(code, at, end, filter);
}

}  // namespace game::avx2

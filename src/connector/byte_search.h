// The searches that cutting and reading requests come down to, sixteen bytes at a time: requests are short, and most of
// what they hold is passed over.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace byte_search {

inline constexpr std::size_t kVector = sizeof(__m128i);

inline __m128i Load(const char* bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline __m128i Are(__m128i bytes, char byte) noexcept {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}

// A bit for each of the sixteen places whose vector byte is all ones, the first place's lowest.
inline std::uint32_t Bits(__m128i marks) noexcept {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
}

// Gives `take` the place of each quote that has a colon right behind it, in order. Any thread.
template <class Take>
void ForEachKeyEnd(std::string_view text, const Take& take) {
  std::size_t from = 0;
  for (; text.size() - from > kVector; from += kVector) {
    const char* const bytes = text.data() + from;
    std::uint32_t found = Bits(_mm_and_si128(Are(Load(bytes), '"'), Are(Load(bytes + 1), ':')));
    for (; found != 0; found &= found - 1) {
      take(from + static_cast<std::size_t>(std::countr_zero(found)));
    }
  }
  while ((from = text.find("\":", from)) != std::string_view::npos) {
    take(from++);
  }
}

// The first quote or backslash; npos when there is none. Any thread.
inline std::size_t FindStringEnd(std::string_view text) noexcept {
  std::size_t from = 0;
  for (; text.size() - from >= kVector; from += kVector) {
    const __m128i bytes = Load(text.data() + from);
    if (const std::uint32_t found = Bits(_mm_or_si128(Are(bytes, '"'), Are(bytes, '\\'))); found != 0) {
      return from + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  return text.find_first_of("\"\\", from);
}

// The first quote, backslash or brace whose place `take` returns true for, which is given each one's in order; npos
// when there is none. Any thread.
template <class Take>
std::size_t FindMark(std::string_view text, const Take& take) {
  std::size_t from = 0;
  for (; text.size() - from >= kVector; from += kVector) {
    const __m128i bytes = Load(text.data() + from);
    std::uint32_t found = Bits(
        _mm_or_si128(_mm_or_si128(Are(bytes, '"'), Are(bytes, '\\')), _mm_or_si128(Are(bytes, '{'), Are(bytes, '}'))));
    for (; found != 0; found &= found - 1) {
      const std::size_t place = from + static_cast<std::size_t>(std::countr_zero(found));
      if (take(place)) {
        return place;
      }
    }
  }
  while ((from = text.find_first_of("\"\\{}", from)) != std::string_view::npos && !take(from)) {
    ++from;
  }
  return from;
}

}  // namespace byte_search

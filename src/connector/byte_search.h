// The searches that cutting and reading requests come down to, sixteen bytes at a time: requests are short, and most of
// what they hold is passed over. Vectors twice or four times as long gain next to nothing: what is found takes longer
// than what is passed over.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace byte_search {

inline constexpr std::size_t kVector = sizeof(__m128i);

inline __m128i Load(const char* bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// All ones in each place where the two hold the same byte.
inline __m128i AreSame(__m128i a, __m128i b) noexcept {
  return _mm_cmpeq_epi8(a, b);
}

inline __m128i Are(__m128i bytes, char byte) noexcept {
  return AreSame(bytes, _mm_set1_epi8(byte));
}

// A bit for each of the sixteen places whose vector byte is all ones, the first place's lowest.
inline std::uint32_t Bits(__m128i marks) noexcept {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
}

// Bytes whose places fit the bits of a word.
inline constexpr std::size_t kBlock = 64;

// A bit for each place of `byte` in the block.
inline std::uint64_t PlacesInBlock(char byte, const char* block) noexcept {
  std::uint64_t places = 0;
  for (std::size_t at = 0; at < kBlock; at += kVector) {
    places |= std::uint64_t{Bits(Are(Load(block + at), byte))} << at;
  }
  return places;
}

// Gives `take` each place of `byte`, in order. Any thread.
template <class Take>
void ForEachPlaceOf(char byte, std::string_view text, const Take& take) {
  if (text.size() < kBlock) {
    for (std::size_t at = 0; (at = text.find(byte, at)) != std::string_view::npos; ++at) {
      take(at);
    }
    return;
  }
  for (std::size_t seen = 0; seen < text.size();) {
    // The last block overlaps the one before it, of which nothing is taken again.
    const std::size_t start = std::min(seen, text.size() - kBlock);
    std::uint64_t places = PlacesInBlock(byte, text.data() + start) & (~std::uint64_t{0} << (seen - start));
    for (; places != 0; places &= places - 1) {
      take(start + static_cast<unsigned>(std::countr_zero(places)));
    }
    seen = start + kBlock;
  }
}

// The first quote or backslash; npos when there is none. Any thread.
inline std::size_t FindStringEnd(std::string_view text) noexcept {
  std::size_t at = 0;
  for (; text.size() - at >= kVector; at += kVector) {
    const __m128i bytes = Load(text.data() + at);
    if (const std::uint32_t found = Bits(_mm_or_si128(Are(bytes, '"'), Are(bytes, '\\'))); found != 0) {
      return at + static_cast<unsigned>(std::countr_zero(found));
    }
  }
  for (; at < text.size(); ++at) {
    if (text[at] == '"' || text[at] == '\\') {
      return at;
    }
  }
  return std::string_view::npos;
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

// The two searches that reading a request comes down to, sixteen bytes at a time: requests are short, and most of what
// they hold is passed over.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <string_view>

namespace byte_search {

inline constexpr std::size_t kVector = sizeof(__m128i);

inline __m128i Load(const char* bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline __m128i Are(__m128i bytes, char byte) noexcept {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}

// The first place from `from` on whose bit `marks` sets for it, given the text's bytes from that place on; what is left
// at the end, fewer than sixteen bytes and `behind` more, goes to `plain`.
template <class Marks, class Plain>
std::size_t Find(std::string_view text, std::size_t from, std::size_t behind, const Marks& marks, const Plain& plain) {
  for (; text.size() - from >= kVector + behind; from += kVector) {
    if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(marks(text.data() + from))); found != 0) {
      return from + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
  return plain(from);
}

// The first quote from `from` on, at most the size of `text`, with a colon right behind it; npos when there is none.
// Any thread.
inline std::size_t FindKeyEnd(std::string_view text, std::size_t from) noexcept {
  return Find(
      text, from, 1, [](const char* bytes) { return _mm_and_si128(Are(Load(bytes), '"'), Are(Load(bytes + 1), ':')); },
      [text](std::size_t rest) { return text.find("\":", rest); });
}

// The first quote or backslash; npos when there is none. Any thread.
inline std::size_t FindStringEnd(std::string_view text) noexcept {
  return Find(
      text, 0, 0, [](const char* bytes) { return _mm_or_si128(Are(Load(bytes), '"'), Are(Load(bytes), '\\')); },
      [text](std::size_t rest) { return text.find_first_of("\"\\", rest); });
}

}  // namespace byte_search

#include "support/plain_format.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

namespace {

// Copies `text` up to a NUL, a `stop` or the end of the room, and moves it there; returns the end of the copy.
//
// A line is made of runs of a few bytes: to ask the C library for the length of each and then to copy it takes twice as
// long. The sixteen bytes read at a time may go beyond the text, though not beyond its page, and nothing is made of
// those; the sanitizers can't know that.
[[gnu::no_sanitize_address, gnu::no_sanitize_thread]] char* CopyRun(const char*& text, char stop, char* out,
                                                                    const char* end) noexcept {
  constexpr std::size_t kVector = sizeof(__m128i);
  const auto fits = [&] {
    return static_cast<std::size_t>(end - out) >= kVector &&
           reinterpret_cast<std::uintptr_t>(text) % platform::kPageSize <= platform::kPageSize - kVector;
  };
  while (fits()) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stop)));
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(ends));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    const std::size_t length = found == 0 ? kVector : static_cast<std::size_t>(std::countr_zero(found));
    text += length;
    out += length;
    if (found != 0) {
      return out;
    }
  }
  for (; out != end && *text != '\0' && *text != stop; ++text) {
    *out++ = *text;
  }
  return out;
}

template <class T>
char* PutNumber(T number, char* out, char* end) noexcept {
  if (const auto [numberEnd, error] = std::to_chars(out, end, number); error == std::errc()) {
    return numberEnd;
  }
  char digits[12];
  std::to_chars(digits, digits + sizeof digits, number);
  return std::copy_n(digits, end - out, out);
}

}  // namespace

char* FormatPlain(char* out, char* end, const char* format, std::va_list arguments) noexcept {
  for (;;) {
    out = CopyRun(format, '%', out, end);
    if (*format == '\0' || out == end) {
      return out;
    }
    ++format;
    switch (*format++) {
      case 's': {
        const char* text = va_arg(arguments, const char*);
        if (text == nullptr) {
          return nullptr;
        }
        out = CopyRun(text, '\0', out, end);
        break;
      }
      case 'd':
        out = PutNumber(va_arg(arguments, int), out, end);
        break;
      case 'u':
        out = PutNumber(va_arg(arguments, unsigned), out, end);
        break;
      case '%':
        *out++ = '%';
        break;
      default:  // the end of the format among them
        return nullptr;
    }
  }
}

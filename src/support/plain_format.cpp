#include "support/plain_format.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

char* Put(char* out, const char* end, std::string_view text) noexcept {
  return std::copy_n(text.data(), std::min(text.size(), static_cast<std::size_t>(end - out)), out);
}

char* Put(char* out, const char* end, char byte) noexcept {
  if (out != end) {
    *out++ = byte;
  }
  return out;
}

template <class T>
char* PutNumber(char* out, const char* end, T number) noexcept {
  char digits[12];
  return Put(out, end, std::string_view(digits, std::to_chars(digits, digits + sizeof digits, number).ptr));
}

}  // namespace

char* FormatPlain(char* out, const char* end, const char* format, std::va_list arguments) noexcept {
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') {
      out = Put(out, end, *at);
      continue;
    }
    switch (*++at) {
      case 's': {
        const char* const text = va_arg(arguments, const char*);
        if (text == nullptr) {
          return nullptr;
        }
        out = Put(out, end, std::string_view(text));
        break;
      }
      case 'd':
        out = PutNumber(out, end, va_arg(arguments, int));
        break;
      case 'u':
        out = PutNumber(out, end, va_arg(arguments, unsigned));
        break;
      case '%':
        out = Put(out, end, '%');
        break;
      default:  // the end of the format among them
        return nullptr;
    }
  }
  return out;
}

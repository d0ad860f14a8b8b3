#include "support/utf.h"

#include <stdexcept>

namespace {

[[noreturn]] void Refuse() {
  throw std::range_error("bad conversion");
}

// Properties of a multi-byte sequence, derived from its first byte.
struct Lead {
  std::size_t length;          // bytes in the whole sequence
  char32_t bits;               // code point bits in the first byte
  char32_t smallestCodePoint;  // a smaller code point has a shorter form
};

Lead ReadLead(unsigned char byte) {
  if ((byte & 0xE0) == 0xC0) {
    return {2, byte & 0x1Fu, 0x80};
  }
  if ((byte & 0xF0) == 0xE0) {
    return {3, byte & 0x0Fu, 0x800};
  }
  if ((byte & 0xF8) == 0xF0) {
    return {4, byte & 0x07u, 0x10000};
  }
  Refuse();
}

// Removes one code point from the front of `text` and returns it. `text` must not be empty.
char32_t TakeCodePoint(std::string_view& text) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x80) {
    text.remove_prefix(1);
    return first;
  }
  const Lead lead = ReadLead(first);
  if (text.size() < lead.length) {
    Refuse();
  }
  char32_t codePoint = lead.bits;
  for (const char next : text.substr(1, lead.length - 1)) {
    const auto byte = static_cast<unsigned char>(next);
    if ((byte & 0xC0) != 0x80) {
      Refuse();
    }
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  const bool isSurrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < lead.smallestCodePoint || isSurrogate || codePoint > 0x10FFFF) {
    Refuse();
  }
  text.remove_prefix(lead.length);
  return codePoint;
}

void AppendUnits(std::u16string& units, char32_t codePoint) {
  if (codePoint < 0x10000) {
    units.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  const char32_t rest = codePoint - 0x10000;
  units.push_back(static_cast<char16_t>(0xD800 | (rest >> 10)));
  units.push_back(static_cast<char16_t>(0xDC00 | (rest & 0x3FF)));
}

}  // namespace

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  while (!text.empty()) {
    AppendUnits(units, TakeCodePoint(text));
  }
  return units;
}

void RequireUtf8(std::string_view text) {
  while (!text.empty()) {
    TakeCodePoint(text);
  }
}

#include "support/utf.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void Refuse() {
  throw std::range_error("bad conversion");
}

// What the first byte of a sequence of several says about it.
struct Lead {
  std::size_t length;          // bytes of the whole sequence
  char32_t bits;               // the bits that the first byte itself contributes
  char32_t smallestCodePoint;  // anything below has a shorter form
};

Lead ReadLead(unsigned char byte) {
  if (byte >= 0xC0 && byte <= 0xDF) {
    return {2, byte & 0x1Fu, 0x80};
  }
  if (byte >= 0xE0 && byte <= 0xEF) {
    return {3, byte & 0x0Fu, 0x800};
  }
  if (byte >= 0xF0 && byte <= 0xF7) {
    return {4, byte & 0x07u, 0x10000};
  }
  Refuse();
}

// Takes one code point of several bytes from the front of `text`.
char32_t TakeSequence(std::string_view& text) {
  const Lead lead = ReadLead(static_cast<unsigned char>(text[0]));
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

std::uint64_t EightBytes(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether all bytes are ASCII, as in nearly every text. Eight bytes are looked at together; the last eight overlap
// those before them.
bool IsAscii(std::string_view text) {
  constexpr std::uint64_t kHighestBits = 0x8080'8080'8080'8080;
  constexpr std::size_t kStep = sizeof kHighestBits;
  std::uint64_t all = 0;
  if (text.size() < kStep) {
    for (const char byte : text) {
      all |= static_cast<unsigned char>(byte);
    }
  } else {
    const std::size_t last = text.size() - kStep;
    for (std::size_t at = 0; at < last; at += kStep) {
      all |= EightBytes(text.data() + at);
    }
    all |= EightBytes(text.data() + last);
  }
  return (all & kHighestBits) == 0;
}

// The plain way, for any text. Out of line, so that it costs the other nothing.
[[gnu::noinline]] void RequireSequences(std::string_view text) {
  while (!text.empty()) {
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      text.remove_prefix(1);
    } else {
      TakeSequence(text);
    }
  }
}

}  // namespace

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
      units.push_back(byte);
      text.remove_prefix(1);
    } else {
      AppendUnits(units, TakeSequence(text));
    }
  }
  return units;
}

void RequireUtf8(std::string_view text) {
  if (!IsAscii(text)) {
    RequireSequences(text);
  }
}

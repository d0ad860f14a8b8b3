// A byte signature with wildcards, written as text and checked at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

inline constexpr std::size_t kMaxSignatureLength = 40;

// The first `length` entries of `bytes` and `mask` are used. In the mask, "x" means that the host's byte must equal the
// signature's, and "?" accepts any byte.
struct Signature {
  std::array<std::uint8_t, kMaxSignatureLength> bytes{};
  std::array<char, kMaxSignatureLength + 1> mask{};  // ends in NUL
  std::size_t length = 0;

  // Parses text in the form "48 8B 05 ?? ?? ?? ?? C3": two upper-case hex digits or "??" per byte, separated by single
  // spaces. Malformed text, or more than kMaxSignatureLength bytes, does not compile.
  consteval explicit Signature(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      if (length == kMaxSignatureLength || at + 2 > text.size() || (at + 2 < text.size() && text[at + 2] != ' ')) {
        throw "a signature has at most kMaxSignatureLength bytes, each two characters, separated by single blanks";
      }
      const bool wildcard = text[at] == '?' && text[at + 1] == '?';
      bytes[length] =
          wildcard ? std::uint8_t{0} : static_cast<std::uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
      mask[length] = wildcard ? '?' : 'x';
      ++length;
      at += 3;
    }
  }

  [[nodiscard]] constexpr std::string_view Mask() const noexcept { return {mask.data(), length}; }

 private:
  static consteval int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') {
      return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
      return digit - 'A' + 10;
    }
    throw "not an upper-case hex digit";
  }
};

}  // namespace game

// The notation for bytes in recorded results: "\xNN" is a byte in hexadecimal.
#pragma once

#include <fmt/format.h>

#include <string>

// Replaces each "\xNN" with that byte.
inline std::string ReadBytes(std::string text) {
  for (std::size_t at = 0; (at = text.find("\\x", at)) != std::string::npos; ++at) {
    text.replace(at, 4, 1, static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16)));
  }
  return text;
}

inline std::string ShowBytes(const std::string& bytes) {
  std::string text;
  for (const char byte : bytes) {
    const bool isPrintable = byte >= ' ' && byte <= '~';
    text += isPrintable ? std::string(1, byte) : fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
  }
  return text;
}

// What may stand between the pieces of a message and means nothing.
#pragma once

#include <string_view>

constexpr bool IsBlank(char byte) noexcept {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// The text without the blanks at its start; any thread, as the next.
constexpr std::string_view SkipBlanks(std::string_view text) noexcept {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

// The text without the blanks at its end.
constexpr std::string_view TrimEnd(std::string_view text) noexcept {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

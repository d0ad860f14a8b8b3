// Taking texts apart and putting them together.
#pragma once

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kestrune {

// Splits a typed line at its blanks. Double quotes hold blanks together (viewer="Ann B"); inside them a backslash takes
// the next character as it is. Empty when a quote is not closed.
std::optional<std::vector<std::string>> SplitWords(std::string_view line);

// The parts one after the other.
std::string Joined(std::initializer_list<std::string_view> parts);

// Splits `word` at its first "="; empty when it has none.
std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view word);

// A decimal number that fits `Number`, with nothing before or after it.
template <class Number>
std::optional<Number> ReadNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

}  // namespace kestrune

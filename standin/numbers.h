// Converts numbers to text and back for the stand-ins: integers in decimal, floats with at most 9 significant digits.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace standin {

// Returns the shortest text that reads back as `value`.
template <class T>
std::string NumberText(T value) {
  char text[32];
  if constexpr (std::is_floating_point_v<T>) {
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general).ptr};
  } else {
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
  }
}

// Parses the whole `text`. Returns nullopt if it is not a number or is out of range. Floats may be "nan" or "inf".
template <class T>
std::optional<T> ReadNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace standin

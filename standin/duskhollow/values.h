// Converts the host's values between memory and text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

enum class ValueType { Int32, Byte, Float };

std::size_t WidthOf(ValueType type);  // in bytes

std::string ReadText(ValueType type, const std::byte* at);

// Parses `text` and writes the number to `at`. Returns false and writes nothing if `text` is not a number of that type.
[[nodiscard]] bool StoreText(ValueType type, std::string_view text, std::byte* at);

// Converts `number` to `type` and writes it to `at`.
void StoreNumber(ValueType type, double number, std::byte* at);

}  // namespace standin

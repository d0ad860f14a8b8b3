// The number types of the host's values, in memory and as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin {

enum class ValueType { Int32, Byte, Float };

std::size_t WidthOf(ValueType type);  // bytes

std::string ReadText(ValueType type, const std::byte* at);

// Parses `text` and writes the number. False, with nothing written, when it is not a number of the type.
[[nodiscard]] bool StoreText(ValueType type, std::string_view text, std::byte* at);

// Writes a number from a table.
void StoreNumber(ValueType type, double number, std::byte* at);

}  // namespace standin

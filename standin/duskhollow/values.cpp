#include "standin/duskhollow/values.h"

#include <cstdint>
#include <optional>

#include "standin/duskhollow/cells.h"
#include "standin/numbers.h"

namespace standin {
namespace {

template <class T>
bool StoreParsed(std::string_view text, std::byte* at) {
  const std::optional<T> number = ReadNumber<T>(text);
  if (number) {
    Store(at, *number);
  }
  return number.has_value();
}

}  // namespace

std::size_t WidthOf(ValueType type) {
  return type == ValueType::Byte ? 1 : 4;
}

std::string ReadText(ValueType type, const std::byte* at) {
  switch (type) {
    case ValueType::Byte:
      return NumberText(Load<std::uint8_t>(at));
    case ValueType::Int32:
      return NumberText(Load<std::int32_t>(at));
    case ValueType::Float:
      return NumberText(Load<float>(at));
  }
  return {};
}

bool StoreText(ValueType type, std::string_view text, std::byte* at) {
  switch (type) {
    case ValueType::Byte:
      return StoreParsed<std::uint8_t>(text, at);
    case ValueType::Int32:
      return StoreParsed<std::int32_t>(text, at);
    case ValueType::Float:
      return StoreParsed<float>(text, at);
  }
  return false;
}

void StoreNumber(ValueType type, double number, std::byte* at) {
  switch (type) {
    case ValueType::Byte:
      Store(at, static_cast<std::uint8_t>(number));
      break;
    case ValueType::Int32:
      Store(at, static_cast<std::int32_t>(number));
      break;
    case ValueType::Float:
      Store(at, static_cast<float>(number));
      break;
  }
}

}  // namespace standin

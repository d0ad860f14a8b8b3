#include "standin/duskhollow/values.h"

#include <cstdint>

#include "standin/duskhollow/cells.h"
#include "standin/numbers.h"

namespace standin {
namespace {

// Calls `action` with a zero of the C++ type that `type` stands for.
template <class Action>
auto WithType(ValueType type, Action action) {
  switch (type) {
    case ValueType::Byte:
      return action(std::uint8_t{0});
    case ValueType::Float:
      return action(0.0F);
    case ValueType::Int32:
      break;
  }
  return action(std::int32_t{0});
}

}  // namespace

std::size_t WidthOf(ValueType type) {
  return WithType(type, [](auto zero) { return sizeof zero; });
}

std::string ReadText(ValueType type, const std::byte* at) {
  return WithType(type, [at](auto zero) { return NumberText(Load<decltype(zero)>(at)); });
}

bool StoreText(ValueType type, std::string_view text, std::byte* at) {
  return WithType(type, [text, at](auto zero) {
    const auto number = ReadNumber<decltype(zero)>(text);
    if (number) {
      Store(at, *number);
    }
    return number.has_value();
  });
}

void StoreNumber(ValueType type, double number, std::byte* at) {
  WithType(type, [number, at](auto zero) { Store(at, static_cast<decltype(zero)>(number)); });
}

}  // namespace standin

#include "standin/kestrune/protocol.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int32_t kEchoReply = 241;

// Returns the integer at `key`; nullopt if the key is missing or its value is not an integer that fits `Number`.
template <class Number>
std::optional<Number> IntegerAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) {
    return std::nullopt;
  }
  const auto value = found->get<double>();  // a double holds every 32-bit number exactly
  if (value < std::numeric_limits<Number>::min() || value > std::numeric_limits<Number>::max()) {
    return std::nullopt;
  }
  return static_cast<Number>(value);
}

std::optional<Event> ReadObject(const Json& object) {
  const auto id = IntegerAt<std::uint32_t>(object, "id");
  if (!id) {
    return std::nullopt;
  }
  const auto type = IntegerAt<std::int32_t>(object, "type");
  if (type == kEchoReply) {
    return EchoReply{*id};
  }
  if (type == kState) {
    const auto state = IntegerAt<std::int32_t>(object, "state");
    return state ? std::optional<Event>(StateUpdate{*id, *state}) : std::nullopt;
  }
  const auto status = IntegerAt<std::int32_t>(object, "status");
  if (type || !status) {
    return std::nullopt;
  }
  const auto message = object.find("message");
  if (message != object.end() && !message->is_string()) {
    return std::nullopt;
  }
  return Answer{*id, *status, message == object.end() ? std::string() : message->get<std::string>(),
                IntegerAt<std::int32_t>(object, "timeRemaining")};
}

}  // namespace

std::string RequestText(const Request& request) {
  Json object{{"id", request.id}, {"type", request.type}};
  if (!request.code.empty()) {
    object["code"] = request.code;
  }
  if (request.duration) {
    object["duration"] = *request.duration;
  }
  if (request.quantity) {
    object["quantity"] = *request.quantity;
  }
  if (!request.viewer.empty()) {
    object["viewer"] = request.viewer;
  }
  return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Event ReadMessage(std::string_view text) {
  const Json object = Json::parse(text, nullptr, false);
  if (object.is_object()) {
    if (auto event = ReadObject(object)) {
      return *event;
    }
  }
  return Unreadable{std::string(text)};
}

std::string NameOf(std::span<const NamedNumber> names, std::int32_t number) {
  const auto named = std::ranges::find(names, number, &NamedNumber::number);
  return named == names.end() ? std::to_string(number) : std::string(named->name);
}

std::optional<std::int32_t> NumberOf(std::span<const NamedNumber> names, std::string_view text) {
  const auto named = std::ranges::find(names, text, &NamedNumber::name);
  return named == names.end() ? ReadNumber<std::int32_t>(text) : named->number;
}

}  // namespace kestrune

#include "standin/kestrune/panel_access.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

bool IsOurs(std::string_view place, std::uint16_t port) {
  const std::string end = Joined({":", std::to_string(port)});
  return place == Joined({"127.0.0.1", end}) || place == Joined({"localhost", end});
}

bool IsOurOrigin(std::string_view origin, std::uint16_t port) {
  constexpr std::string_view kScheme = "http://";
  return origin.starts_with(kScheme) && IsOurs(origin.substr(kScheme.size()), port);
}

bool HasField(const HttpRequest& request, std::string_view name) {
  return std::ranges::any_of(request.fields, [name](const auto& field) { return field.first == name; });
}

}  // namespace

std::optional<HttpReply> RefuseStranger(const HttpRequest& request, std::uint16_t port) {
  if (!IsOurs(request.Field("host").value_or(""), port)) {
    return HttpReply{.status = 403, .body = "refused: the Host is not this panel's address on this machine\n"};
  }
  if (HasField(request, "origin") && !IsOurOrigin(request.Field("origin").value_or(""), port)) {
    return HttpReply{.status = 403, .body = "refused: the Origin is another page\n"};
  }
  if (request.method != "POST") {
    return std::nullopt;
  }
  // A form on another page can't send this type without asking first.
  const std::string_view type = request.Field("content-type").value_or("");
  if (type.substr(0, type.find(';')) != "application/json") {
    return HttpReply{.status = 415, .body = "refused: a command comes as application/json\n"};
  }
  return std::nullopt;
}

}  // namespace kestrune

#include "standin/kestrune/http_message.h"

#include <algorithm>
#include <cstdint>

#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";

constexpr std::string_view kCommonFields =
    "Connection: close\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";

std::string_view Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 413:
      return "Content Too Large";
    case 415:
      return "Unsupported Media Type";
    default:
      return "Error";
  }
}

std::string_view TakeUntil(std::string_view& text, std::string_view mark) {
  const std::size_t end = std::min(text.find(mark), text.size());
  const std::string_view part = text.substr(0, end);
  text.remove_prefix(std::min(end + mark.size(), text.size()));
  return part;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view()
                                         : text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool IsVisible(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char character) { return character > ' ' && character < 0x7F; });
}

std::string InLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& character : lower) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character - 'A' + 'a');
    }
  }
  return lower;
}

}  // namespace

std::optional<std::string_view> HttpRequest::Field(std::string_view name) const {
  std::optional<std::string_view> value;
  for (const auto& [fieldName, fieldValue] : fields) {
    if (fieldName != name) {
      continue;
    }
    if (value) {
      return std::nullopt;
    }
    value = fieldValue;
  }
  return value;
}

std::optional<HttpRequest> ReadRequestHead(std::string_view head) {
  std::string_view line = TakeUntil(head, kLineEnd);
  HttpRequest request;
  request.method = TakeUntil(line, " ");
  request.target = TakeUntil(line, " ");
  if (!IsVisible(request.method) || !request.target.starts_with('/') || !IsVisible(request.target) ||
      (line != "HTTP/1.1" && line != "HTTP/1.0")) {
    return std::nullopt;
  }
  while (!head.empty()) {
    std::string_view value = TakeUntil(head, kLineEnd);
    const bool hasColon = value.find(':') != std::string_view::npos;
    const std::string_view name = TakeUntil(value, ":");
    if (!hasColon || !IsVisible(name)) {
      return std::nullopt;
    }
    request.fields.emplace_back(InLowerCase(name), Trimmed(value));
  }
  return request;
}

std::optional<std::size_t> BodyLength(const HttpRequest& request) {
  const auto isNamed = [](std::string_view name) { return [name](const auto& field) { return field.first == name; }; };
  if (std::ranges::any_of(request.fields, isNamed("transfer-encoding"))) {
    return std::nullopt;
  }
  if (std::ranges::none_of(request.fields, isNamed("content-length"))) {
    return 0;
  }
  return ReadNumber<std::uint32_t>(request.Field("content-length").value_or(""));
}

std::string ReplyText(const HttpReply& reply) {
  std::string text = Joined({"HTTP/1.1 ", std::to_string(reply.status), " ", Reason(reply.status), kLineEnd,
                             "Content-Type: ", reply.type, kLineEnd, kCommonFields});
  if (!reply.isStream) {
    text += Joined({"Content-Length: ", std::to_string(reply.body.size()), kLineEnd});
  }
  return Joined({text, kLineEnd, reply.body});
}

}  // namespace kestrune

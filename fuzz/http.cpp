#include <algorithm>
#include <string>

#include "fuzz/target.h"
#include "standin/kestrune/http_message.h"
#include "standin/kestrune/panel_access.h"

namespace fuzz {
namespace {

using kestrune::HttpRequest;

constexpr std::uint16_t kPort = 8088;

std::string HeadOf(const HttpRequest& request) {
  std::string head = request.method + ' ' + request.target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : request.fields) {
    head.append(name).append(": ").append(value).append("\r\n");
  }
  return head;
}

std::ptrdiff_t Count(const HttpRequest& request, const std::string& name) {
  return std::ranges::count_if(request.fields, [&](const auto& field) { return field.first == name; });
}

bool IsOurs(const HttpRequest& request, const std::string& name, const std::string& scheme) {
  return std::ranges::any_of(request.fields, [&](const auto& field) {
    return field.first == name &&
           (field.second == scheme + "127.0.0.1:8088" || field.second == scheme + "localhost:8088");
  });
}

void RequireOnlyOurPage(const HttpRequest& request) {
  if (kestrune::RefuseStranger(request, kPort)) {
    return;
  }
  Require(Count(request, "host") == 1 && IsOurs(request, "host", ""), "only this machine's own name lets in");
  Require(Count(request, "origin") == 0 || (Count(request, "origin") == 1 && IsOurs(request, "origin", "http://")),
          "no other page may send commands");
  Require(request.method != "POST" || request.Field("content-type").value_or("").starts_with("application/json"),
          "no form may send commands");
}

void RequireWholeReply(std::string_view body) {
  const std::string text = kestrune::ReplyText({.status = 404, .body = std::string(body)});
  const std::string end = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
  Require(text.ends_with(end), "a reply tells its length and holds its body");
}

}  // namespace

void ReadHttp(std::string_view input) {
  RequireWholeReply(input);
  const auto request = kestrune::ReadRequestHead(input);
  if (!request) {
    return;
  }
  const auto again = kestrune::ReadRequestHead(HeadOf(*request));
  Require(
      again && again->method == request->method && again->target == request->target && again->fields == request->fields,
      "what was read says the same when it is sent again");
  for (const auto& [name, value] : request->fields) {
    Require(std::ranges::none_of(name, [](char letter) { return letter >= 'A' && letter <= 'Z'; }),
            "names of fields are in lower case");
    Require(request->Field(name).has_value() == (Count(*request, name) == 1), "a field that comes twice says nothing");
  }
  const auto length = kestrune::BodyLength(*request);
  Require(!length || *length == 0 || Count(*request, "content-length") == 1, "one length is told, or none");
  Require(!length || Count(*request, "transfer-encoding") == 0, "no other way to tell a length is understood");
  RequireOnlyOurPage(*request);
}

}  // namespace fuzz

// HTTP/1.1 as far as a page for one person needs it. All functions are pure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

struct HttpRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case
  std::string body{};

  // The value of the field with this name, given in lower case; empty when it is missing or there more than once.
  [[nodiscard]] std::optional<std::string_view> Field(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  std::string type{"text/plain; charset=utf-8"};
  std::string body{};
  bool isStream = false;  // more follows the body for as long as the connection lasts
};

// Reads a request's first line and fields, given without the empty line that ends them. Empty when they are no HTTP.
std::optional<HttpRequest> ReadRequestHead(std::string_view head);

// How many bytes of body follow the head; empty when it does not say so in plain digits.
std::optional<std::size_t> BodyLength(const HttpRequest& request);

// The reply's bytes. Nothing is kept by a browser, and the page can load nothing from elsewhere.
std::string ReplyText(const HttpReply& reply);

}  // namespace kestrune

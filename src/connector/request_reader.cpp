#include "connector/request_reader.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <system_error>

#include "support/utf.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::size_t kNone = std::string_view::npos;

std::string_view SkipBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == kNone ? std::string_view{} : text.substr(start);
}

std::string_view Trim(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  return last == kNone ? std::string_view{} : SkipBlanks(text.substr(0, last + 1));
}

// The text behind the first `pattern`; without one, false and `text` is unchanged.
bool SkipPast(std::string_view pattern, std::string_view& text) {
  const std::size_t found = text.find(pattern);
  if (found == kNone) {
    return false;
  }
  text.remove_prefix(found + pattern.size());
  return true;
}

// A key stands right behind the "{" or "," that opens its member.
bool OpensMember(std::string_view before) {
  const std::size_t nearest = before.find_last_not_of(kBlanks);
  return nearest != kNone && (before[nearest] == '{' || before[nearest] == ',');
}

// `text` starts behind the opening quote.
std::string ReadString(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
    }
    value += text[i];
  }
  return value;
}

// The string that starts after blanks; empty when no quote is there.
std::string ReadQuoted(std::string_view text) {
  text = SkipBlanks(text);
  return text.starts_with('"') ? ReadString(text.substr(1)) : std::string();
}

// The string or else the bytes up to one of `ends`.
std::string ReadValue(std::string_view text, std::string_view ends) {
  text = SkipBlanks(text);
  return text.starts_with('"') ? ReadString(text.substr(1))
                               : std::string(Trim(text.substr(0, text.find_first_of(ends))));
}

// `otherwise` when the key is missing or no number.
std::int32_t ReadNumber(const Request& request, Key key, std::int32_t otherwise) noexcept {
  std::int32_t number = otherwise;
  try {
    static_cast<void>(ParseInt(request.Value(key), number));
  } catch (const std::exception&) {
    return otherwise;
  }
  return number;
}

// What can't be read for want of memory is no reason to drop the request.
std::string ReadCode(const Request& request) noexcept {
  try {
    return request.Value(Key::Code);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// A key can't hold a quote, so every place of a key is a quote with a colon right behind it, and the key's name begins
// at the quote before.
Request::Request(std::string_view message) noexcept : text(message) {
  constexpr std::size_t kLongestKey = std::string_view("parameters").size();
  for (std::size_t colon = text.find(':'); colon != kNone; colon = text.find(':', colon + 1)) {
    if (colon < 2 || text[colon - 1] != '"') {
      continue;
    }
    const std::size_t end = colon - 1;
    std::size_t start = end - 1;
    while (text[start] != '"' && start > 0 && end - start <= kLongestKey) {
      --start;
    }
    if (text[start] == '"') {
      Note(text.substr(start + 1, end - start - 1), start, colon + 1);
    }
  }
}

void Request::Note(std::string_view name, std::size_t start, std::size_t value) noexcept {
  const auto keep = [&](Key key, bool last) {
    std::size_t& place = values[static_cast<std::size_t>(key)];
    if ((last || place == kNone) && OpensMember(text.substr(0, start))) {
      place = value;
    }
  };
  switch (name.size()) {
    case 2:
      if (name == "id") {
        keep(Key::Id, true);
      }
      break;
    case 4:
      if (name == "type") {
        keep(Key::Type, true);
      } else if (name == "code") {
        keep(Key::Code, false);
      }
      break;
    case 6:
      if (name == "viewer") {
        keep(Key::Viewer, false);
      }
      break;
    case 7:
      if (name == "viewers" && viewers == kNone && text.substr(value).starts_with('[')) {
        viewers = value + 1;
      }
      break;
    case 8:
      if (name == "duration") {
        keep(Key::Duration, false);
      } else if (name == "quantity") {
        keep(Key::Quantity, false);
      }
      break;
    case 10:
      if (name == "parameters" && parameters == kNone) {
        parameters = value;
      }
      break;
    default:
      break;
  }
}

std::string Request::Value(Key key) const {
  const std::size_t place = values[static_cast<std::size_t>(key)];
  return place == kNone ? std::string() : ReadValue(text.substr(place), ",}]");
}

std::string Request::Viewer() const {
  std::string viewer = Value(Key::Viewer);
  if (!viewer.empty() || viewers == kNone) {
    return viewer;
  }
  std::string_view name = text.substr(viewers);
  if (!SkipPast("\"name\":\"", name)) {
    return {};
  }
  const std::size_t end = name.find('"');
  return end == kNone ? std::string() : std::string(name.substr(0, end));
}

std::string Request::Parameters() const {
  std::string first = FirstParameter();
  if (!first.empty()) {
    return first;
  }
  const std::string code = Value(Key::Code);
  const std::size_t underscore = code.find('_');
  if (underscore == std::string::npos || !(code.starts_with("ccolorstore") || code.starts_with("colorstore"))) {
    return {};
  }
  return code.substr(underscore + 1);
}

std::string Request::FirstParameter() const {
  if (parameters == kNone) {
    return {};
  }
  std::string_view list = SkipBlanks(text.substr(parameters));
  if (list.starts_with('[')) {
    return ReadValue(list.substr(1), ",]");
  }
  if (list.starts_with('{') && SkipPast("\"value\":", list)) {
    return ReadQuoted(list);
  }
  return {};
}

bool ParseInt(std::string_view text, std::int32_t& value) noexcept {
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  if (start == kNone) {
    return false;
  }
  text.remove_prefix(start);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) {
      return false;
    }
  }
  std::int32_t number = 0;
  const char* const end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || rest != end) {
    return false;
  }
  value = number;
  return true;
}

Command ReadCommand(const Request& request, std::uint32_t id, std::int32_t type) {
  Command command;
  command.id = id;
  command.type = type;
  command.code = ReadCode(request);
  command.viewer = request.Viewer();
  RequireUtf8(command.viewer);
  command.parameters = request.Parameters();
  RequireUtf8(command.parameters);
  command.duration = ReadNumber(request, Key::Duration, 0);
  command.quantity = std::max(ReadNumber(request, Key::Quantity, 1), 1);
  return command;
}

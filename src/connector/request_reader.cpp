#include "connector/request_reader.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <system_error>

#include "connector/byte_search.h"
#include "support/utf.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::size_t kNone = std::string_view::npos;

constexpr bool IsBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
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
  const std::string_view nearest = TrimEnd(before);
  return nearest.ends_with('{') || nearest.ends_with(',');
}

// The string without its escapes; its opening quote stands right before `text`.
std::string ReadString(std::string_view text) {
  const std::size_t end = std::min(byte_search::FindStringEnd(text), text.size());
  std::string value(text.substr(0, end));
  for (std::size_t i = end; i < text.size() && text[i] != '"'; ++i) {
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

// The string, or else the bytes up to a byte that `ends` a bare value, trimmed.
template <class Ends>
std::string ReadValue(std::string_view text, const Ends& ends) {
  text = SkipBlanks(text);
  if (text.starts_with('"')) {
    return ReadString(text.substr(1));
  }
  const auto end = std::find_if(text.begin(), text.end(), ends);
  return std::string(TrimEnd({text.begin(), end}));
}

constexpr auto kEndsMember = [](char byte) { return byte == ',' || byte == '}' || byte == ']'; };
constexpr auto kEndsElement = [](char byte) { return byte == ',' || byte == ']'; };

// A bare number between its colon and the byte that ends it, as nearly every number is; false for any other value.
bool ReadPlainNumber(std::string_view text, std::int32_t& value) noexcept {
  const char* const end = text.data() + text.size();
  std::int32_t number = 0;
  const auto [rest, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc{} || rest == end || !kEndsMember(*rest)) {
    return false;
  }
  value = number;
  return true;
}

// `otherwise` when the key is missing or no number.
std::int32_t ReadNumber(const Request& request, Key key, std::int32_t otherwise) noexcept {
  std::int32_t number = otherwise;
  try {
    static_cast<void>(request.Number(key, number));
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

Request::Request(std::string_view message) noexcept : text(message) {
  byte_search::ForEachKeyEnd(text, [this](std::size_t end) { NoteKeyBefore(end); });
}

void Request::NoteKeyBefore(std::size_t end) noexcept {
  const std::string_view before = text.substr(0, end);
  const auto note = [&](Key key, std::string_view opened) {
    if (before.ends_with(opened)) {
      Keep(key, end - opened.size(), end);
    }
  };
  // The last byte tells most keys apart, so that each is compared with one or two.
  switch (before.empty() ? '\0' : before.back()) {
    case 'd':
      return note(Key::Id, "\"id");
    case 'e':
      note(Key::Type, "\"type");
      return note(Key::Code, "\"code");
    case 'n':
      return note(Key::Duration, "\"duration");
    case 'y':
      return note(Key::Quantity, "\"quantity");
    case 'r':
      return note(Key::Viewer, "\"viewer");
    case 's':
      return NoteListBefore(end);
    default:
      return;
  }
}

void Request::Keep(Key key, std::size_t start, std::size_t end) noexcept {
  const bool lastCounts = key == Key::Type || key == Key::Id;
  std::size_t& place = values[static_cast<std::size_t>(key)];
  if ((lastCounts || place == kNone) && OpensMember(text.substr(0, start))) {
    place = end + 2;
  }
}

void Request::NoteListBefore(std::size_t end) noexcept {
  const std::string_view before = text.substr(0, end);
  const std::string_view behind = text.substr(end + 2);
  if (parameters == kNone && before.ends_with("\"parameters")) {
    parameters = end + 2;
  } else if (viewers == kNone && before.ends_with("\"viewers") && behind.starts_with('[')) {
    viewers = end + 3;
  }
}

std::string Request::Value(Key key) const {
  const std::size_t place = values[static_cast<std::size_t>(key)];
  return place == kNone ? std::string() : ReadValue(text.substr(place), kEndsMember);
}

bool Request::Number(Key key, std::int32_t& value) const {
  const std::size_t place = values[static_cast<std::size_t>(key)];
  if (place == kNone) {
    return false;
  }
  return ReadPlainNumber(text.substr(place), value) || ParseInt(Value(key), value);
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
    return ReadValue(list.substr(1), kEndsElement);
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

std::shared_ptr<Command> ReadCommand(const Request& request, std::uint32_t id, std::int32_t type) {
  auto made = std::make_shared<Command>();
  Command& command = *made;
  command.id = id;
  command.type = type;
  command.code = ReadCode(request);
  command.viewer = request.Viewer();
  RequireUtf8(command.viewer);
  command.parameters = request.Parameters();
  RequireUtf8(command.parameters);
  command.duration = ReadNumber(request, Key::Duration, 0);
  command.quantity = std::max(ReadNumber(request, Key::Quantity, 1), 1);
  return made;
}

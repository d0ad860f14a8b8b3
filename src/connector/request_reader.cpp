#include "connector/request_reader.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <iterator>
#include <system_error>

#include "support/utf.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::size_t kNotFound = std::string_view::npos;

// Indexed by `Key`.
constexpr std::string_view kNames[] = {"type", "id", "code", "duration", "quantity", "viewer", "parameters"};

std::string_view SkipBlanks(std::string_view text) noexcept {
  return text.substr(std::min(text.find_first_not_of(kBlanks), text.size()));
}

std::string_view TrimEnd(std::string_view text) noexcept {
  return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// Returns the text after the first `pattern`, or an empty string if it does not occur.
std::string_view After(std::string_view pattern, std::string_view text) noexcept {
  const std::size_t found = text.find(pattern);
  return found == kNotFound ? std::string_view() : text.substr(found + pattern.size());
}

bool OpensMember(std::string_view before) noexcept {
  const std::string_view nearest = TrimEnd(before);
  return nearest.ends_with('{') || nearest.ends_with(',');
}

// Reads a string up to its closing quote or the end of `text`. `text` starts after the opening quote. Removes each
// backslash that escapes a byte.
std::string ReadString(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      ++i;
    }
    value.push_back(text[i]);
  }
  return value;
}

// Reads a quoted string, or else the bytes before the first byte that is in `ends`, trimmed.
std::string ReadValue(std::string_view text, std::string_view ends) {
  text = SkipBlanks(text);
  return text.starts_with('"') ? ReadString(text.substr(1))
                               : std::string(TrimEnd(text.substr(0, text.find_first_of(ends))));
}

// Returns the first element of "parameters" if it is an array, or its string "value" if it is an object. Otherwise
// returns an empty string.
std::string ReadListedParameter(const Request& request) {
  const std::size_t offset = request.keys[static_cast<std::size_t>(Key::Parameters)].first;
  if (offset == kNotFound) {
    return {};
  }
  const std::string_view list = SkipBlanks(request.text.substr(offset));
  if (list.starts_with('[')) {
    return ReadValue(list.substr(1), ",]");
  }
  return list.starts_with('{') ? ReadQuoted(After("\"value\":", list), 0) : std::string();
}

// Returns `otherwise` if the key is missing, its value is not a 32-bit integer or memory runs out.
std::int32_t ReadNumber(const Request& request, Key key, std::int32_t otherwise) noexcept {
  try {
    std::int32_t number = 0;
    return ParseInt(JsonValue(request, key), number) ? number : otherwise;
  } catch (const std::exception&) {
    return otherwise;
  }
}

}  // namespace

Request::Request(std::string_view message) noexcept : text(message) {
  for (std::size_t colon = 0; (colon = text.find(':', colon)) != kNotFound; ++colon) {
    if (colon < 2 || text[colon - 1] != '"') {
      continue;
    }
    const std::size_t quote = text.rfind('"', colon - 2);
    if (quote == kNotFound) {
      continue;
    }
    const auto* const name = std::ranges::find(kNames, text.substr(quote + 1, colon - quote - 2));
    if (name == std::end(kNames)) {
      continue;
    }
    const auto key = static_cast<std::size_t>(name - kNames);
    if (key == static_cast<std::size_t>(Key::Parameters) || OpensMember(text.substr(0, quote))) {
      keys[key].last = colon + 1;
      keys[key].first = std::min(keys[key].first, colon + 1);
    }
  }
}

std::string JsonValue(const Request& request, Key key, bool lastMatch) {
  const Request::Occurrences& found = request.keys[static_cast<std::size_t>(key)];
  const std::size_t offset = lastMatch ? found.last : found.first;
  return offset == kNotFound ? std::string() : ReadValue(request.text.substr(offset), ",}]");
}

std::string ReadQuoted(std::string_view text, std::size_t position) {
  text = SkipBlanks(text.substr(position));
  return text.starts_with('"') ? ReadString(text.substr(1)) : std::string();
}

std::string ReadViewer(const Request& request) {
  std::string viewer = JsonValue(request, Key::Viewer);
  if (viewer.empty()) {
    const std::string_view name = After("\"name\":\"", After("\"viewers\":[", request.text));
    const std::size_t end = name.find('"');
    viewer = end == kNotFound ? std::string_view() : name.substr(0, end);
  }
  return viewer;
}

std::string ReadParameters(const Request& request) {
  std::string listed = ReadListedParameter(request);
  if (!listed.empty()) {
    return listed;
  }
  const std::string code = JsonValue(request, Key::Code);
  const std::size_t underscore = code.find('_');
  const bool isColour = code.starts_with("ccolorstore") || code.starts_with("colorstore");
  return isColour && underscore != kNotFound ? code.substr(underscore + 1) : std::string();
}

bool ParseInt(std::string_view text, std::int32_t& value) noexcept {
  const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
  if (start == kNotFound) {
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
  auto command = std::make_shared<Command>();
  command->code = JsonValue(request, Key::Code);
  command->viewer = ReadViewer(request);
  RequireUtf8(command->viewer);
  command->parameters = ReadParameters(request);
  RequireUtf8(command->parameters);
  command->id = id;
  command->type = type;
  command->duration = ReadNumber(request, Key::Duration, 0);
  command->quantity = std::max(ReadNumber(request, Key::Quantity, 1), 1);
  return command;
}

#include "connector/request_reader.h"

#include <charconv>
#include <system_error>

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

// The place behind the key and its colon; `kNone` when there is none that counts.
std::size_t FindValue(std::string_view text, std::string_view key, Match match) {
  const std::string pattern = std::string("\"").append(key).append("\":");
  std::size_t value = kNone;
  for (std::size_t found = text.find(pattern); found != kNone; found = text.find(pattern, found + 1)) {
    if (!OpensMember(text.substr(0, found))) {
      continue;
    }
    value = found + pattern.size();
    if (match == Match::First) {
      break;
    }
  }
  return value;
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

// The first element of the array whose "[" stands right before `text`.
std::string ReadFirstElement(std::string_view text) {
  text = SkipBlanks(text);
  if (text.starts_with('"')) {
    return ReadQuoted(text, 0);
  }
  return std::string(Trim(text.substr(0, text.find_first_of(",]"))));
}

std::string ReadParameterList(std::string_view text) {
  if (!SkipPast("\"parameters\":", text)) {
    return {};
  }
  text = SkipBlanks(text);
  if (text.starts_with('[')) {
    return ReadFirstElement(text.substr(1));
  }
  if (text.starts_with('{') && SkipPast("\"value\":", text)) {
    return ReadQuoted(text, 0);
  }
  return {};
}

}  // namespace

std::string JsonValue(std::string_view text, std::string_view key, Match match) {
  const std::size_t position = FindValue(text, key, match);
  if (position == kNone) {
    return {};
  }
  const std::string_view value = SkipBlanks(text.substr(position));
  if (value.starts_with('"')) {
    return ReadString(value.substr(1));
  }
  return std::string(Trim(value.substr(0, value.find_first_of(",}]"))));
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

std::string ReadQuoted(std::string_view text, std::size_t position) {
  if (position >= text.size()) {
    return {};
  }
  const std::string_view value = SkipBlanks(text.substr(position));
  return value.starts_with('"') ? ReadString(value.substr(1)) : std::string();
}

std::string ReadViewer(std::string_view text) {
  std::string viewer = JsonValue(text, "viewer", Match::First);
  if (!viewer.empty()) {
    return viewer;
  }
  if (!SkipPast("\"viewers\":[", text) || !SkipPast("\"name\":\"", text)) {
    return {};
  }
  const std::size_t end = text.find('"');
  return end == kNone ? std::string() : std::string(text.substr(0, end));
}

std::string ReadParameters(std::string_view text) {
  std::string parameters = ReadParameterList(text);
  if (!parameters.empty()) {
    return parameters;
  }
  const std::string code = JsonValue(text, "code", Match::First);
  const std::size_t underscore = code.find('_');
  if (underscore == std::string::npos || !(code.starts_with("ccolorstore") || code.starts_with("colorstore"))) {
    return {};
  }
  return code.substr(underscore + 1);
}

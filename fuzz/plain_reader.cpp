#include "fuzz/plain_reader.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fuzz::plain {
namespace {

bool IsBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

std::size_t BehindBlanks(const std::string& text, std::size_t place) {
  while (place < text.size() && IsBlank(text[place])) {
    ++place;
  }
  return place;
}

bool StandsAt(const std::string& text, std::size_t place, const std::string& word) {
  return text.compare(place, word.size(), word) == 0;
}

// Where `word` ends for the first time at or after `place`; beyond the text when it is not there.
std::size_t Behind(const std::string& text, const std::string& word, std::size_t place) {
  for (; place + word.size() <= text.size(); ++place) {
    if (StandsAt(text, place, word)) {
      return place + word.size();
    }
  }
  return text.size() + 1;
}

bool IsMember(const std::string& text, std::size_t place) {
  while (place-- > 0) {
    if (!IsBlank(text[place])) {
      return text[place] == '{' || text[place] == ',';
    }
  }
  return false;
}

std::string StringBehindQuote(const std::string& text, std::size_t place) {
  std::string value;
  bool isEscaped = false;
  for (; place < text.size(); ++place) {
    if (isEscaped) {
      value += text[place];
      isEscaped = false;
    } else if (text[place] == '\\') {
      isEscaped = true;
    } else if (text[place] == '"') {
      return value;
    } else {
      value += text[place];
    }
  }
  return isEscaped ? value + '\\' : value;
}

std::string BareUntil(const std::string& text, std::size_t place, const char* ends) {
  std::string value;
  for (; place < text.size() && std::strchr(ends, text[place]) == nullptr; ++place) {
    value += text[place];
  }
  while (!value.empty() && IsBlank(value.back())) {
    value.pop_back();
  }
  return value;
}

std::string ValueAt(const std::string& text, std::size_t place) {
  place = BehindBlanks(text, place);
  const bool isString = place < text.size() && text[place] == '"';
  return isString ? StringBehindQuote(text, place + 1) : BareUntil(text, place, ",}]");
}

std::string ListedParameter(const std::string& text) {
  std::size_t place = BehindBlanks(text, Behind(text, "\"parameters\":", 0));
  if (place >= text.size()) {
    return {};
  }
  if (text[place] == '[') {
    place = BehindBlanks(text, place + 1);
    const bool isString = place < text.size() && text[place] == '"';
    return isString ? StringBehindQuote(text, place + 1) : BareUntil(text, place, ",]");
  }
  return text[place] == '{' ? Quoted(text, Behind(text, "\"value\":", place)) : std::string();
}

}  // namespace

std::optional<std::string> Value(const std::string& text, const std::string& key, bool last) {
  const std::string pattern = '"' + key + "\":";
  std::optional<std::string> value;
  for (std::size_t place = 0; place + pattern.size() <= text.size(); ++place) {
    if (StandsAt(text, place, pattern) && IsMember(text, place) && (last || !value)) {
      value = ValueAt(text, place + pattern.size());
    }
  }
  return value;
}

// The text holds no 0 byte: none is left in a message.
std::optional<std::int32_t> Number(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno != 0 || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(number);
}

std::string Quoted(const std::string& text, std::size_t place) {
  place = BehindBlanks(text, place);
  return place < text.size() && text[place] == '"' ? StringBehindQuote(text, place + 1) : std::string();
}

std::string Viewer(const std::string& text) {
  std::string viewer = Value(text, "viewer", false).value_or("");
  if (!viewer.empty()) {
    return viewer;
  }
  std::size_t place = Behind(text, "\"name\":\"", Behind(text, "\"viewers\":[", 0));
  for (; place < text.size(); ++place) {
    if (text[place] == '"') {
      return viewer;
    }
    viewer += text[place];
  }
  return {};
}

std::string Parameters(const std::string& text) {
  std::string listed = ListedParameter(text);
  if (!listed.empty()) {
    return listed;
  }
  const std::string code = Value(text, "code", false).value_or("");
  const bool isColour = StandsAt(code, 0, "ccolorstore") || StandsAt(code, 0, "colorstore");
  const std::size_t underscore = code.find('_');
  return isColour && underscore != std::string::npos ? code.substr(underscore + 1) : std::string();
}

}  // namespace fuzz::plain

#include "fuzz/plain_reader.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace fuzz::plain {
namespace {

constexpr const char* kBlanks = " \t\r\n";

// The first place from `place` on that is not blank; npos when there is none.
std::size_t BehindBlanks(const std::string& text, std::size_t place) {
  return text.find_first_not_of(kBlanks, place);
}

// Where `word` ends for the first time at or after `place`; npos when it is not there.
std::size_t Behind(const std::string& text, const std::string& word, std::size_t place) {
  const std::size_t found = text.find(word, place);
  return found == std::string::npos ? found : found + word.size();
}

bool IsMember(const std::string& text, std::size_t place) {
  const std::size_t before = place == 0 ? std::string::npos : text.find_last_not_of(kBlanks, place - 1);
  return before != std::string::npos && (text[before] == '{' || text[before] == ',');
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

// The string there, or what stands there as far as one of `ends`, without the blanks before it.
std::string ValueAt(const std::string& text, std::size_t place, const char* ends) {
  place = BehindBlanks(text, place);
  if (place == std::string::npos) {
    return {};
  }
  if (text[place] == '"') {
    return StringBehindQuote(text, place + 1);
  }
  const std::string value = text.substr(place, text.find_first_of(ends, place) - place);
  return value.substr(0, value.find_last_not_of(kBlanks) + 1);
}

std::string ListedParameter(const std::string& text) {
  const std::size_t place = BehindBlanks(text, Behind(text, "\"parameters\":", 0));
  if (place == std::string::npos) {
    return {};
  }
  if (text[place] == '[') {
    return ValueAt(text, place + 1, ",]");
  }
  const std::size_t value = BehindBlanks(text, Behind(text, "\"value\":", place));
  const bool isString = text[place] == '{' && value != std::string::npos && text[value] == '"';
  return isString ? StringBehindQuote(text, value + 1) : std::string();
}

}  // namespace

std::string Value(const std::string& text, const std::string& key, bool last) {
  const std::string pattern = '"' + key + "\":";
  std::string value;
  for (std::size_t place = 0; (place = text.find(pattern, place)) != std::string::npos; ++place) {
    if (IsMember(text, place)) {
      value = ValueAt(text, place + pattern.size(), ",}]");
      if (!last) {
        break;
      }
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

std::string Viewer(const std::string& text) {
  const std::string viewer = Value(text, "viewer", false);
  const std::size_t name = Behind(text, "\"name\":\"", Behind(text, "\"viewers\":[", 0));
  const std::size_t end = text.find('"', name);
  return viewer.empty() && end != std::string::npos ? text.substr(name, end - name) : viewer;
}

std::string Parameters(const std::string& text) {
  const std::string listed = ListedParameter(text);
  const std::string code = Value(text, "code", false);
  const bool isColour = code.starts_with("ccolorstore") || code.starts_with("colorstore");
  const std::size_t underscore = code.find('_');
  return listed.empty() && isColour && underscore != std::string::npos ? code.substr(underscore + 1) : listed;
}

}  // namespace fuzz::plain

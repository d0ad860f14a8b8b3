// A second, simple reader of the app's messages. The connector must read every message the same way.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz::plain {

// Splits received bytes into messages. Scans the whole buffer again for each piece.
class Stream {
 public:
  std::vector<std::string> Extract(std::string_view received) {
    std::vector<std::string> messages;
    buffer += received;
    for (std::size_t end; (end = buffer.find('\0')) != std::string::npos; buffer.erase(0, end + 1)) {
      if (end > 0) {
        messages.push_back(buffer.substr(0, end));
      }
    }
    for (std::size_t brace; (brace = buffer.find('{')) != std::string::npos;) {
      buffer.erase(0, brace);
      const std::size_t size = ObjectSize();
      if (size == 0) {
        break;
      }
      messages.push_back(buffer.substr(0, size));
      buffer.erase(0, size);
    }
    return messages;
  }

 private:
  // The size of the object at the start of the buffer; 0 while it is incomplete.
  std::size_t ObjectSize() const {
    int depth = 0;
    bool insideString = false;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const std::size_t unescaped = buffer.find_last_not_of('\\', i - 1);  // unused for i = 0: byte 0 is a brace
      if (buffer[i] == '"' && (i - 1 - unescaped) % 2 == 0) {
        insideString = !insideString;
      }
      depth += insideString ? 0 : buffer[i] == '{' ? 1 : buffer[i] == '}' ? -1 : 0;
      if (depth == 0 && !insideString) {
        return i + 1;
      }
    }
    return 0;
  }

  std::string buffer;
};

inline constexpr const char* kBlanks = " \t\r\n";

// The offset just after the first `word` at or after `offset`; npos if not found.
inline std::size_t After(const std::string& text, const std::string& word, std::size_t offset) {
  const std::size_t found = text.find(word, offset);
  return found == std::string::npos ? found : found + word.size();
}

// Reads a string. `offset` is just after its opening quote. A backslash escapes the next character.
inline std::string QuotedString(const std::string& text, std::size_t offset) {
  std::string value;
  for (; offset < text.size() && text[offset] != '"'; ++offset) {
    offset += text[offset] == '\\' && offset + 1 < text.size() ? 1 : 0;
    value += text[offset];
  }
  return value;
}

// Reads the value at `offset`: a quoted string, or the bytes before the first of `ends`, without surrounding blanks.
inline std::string ValueAt(const std::string& text, std::size_t offset, const char* ends) {
  offset = text.find_first_not_of(kBlanks, offset);
  if (offset == std::string::npos) {
    return {};
  }
  if (text[offset] == '"') {
    return QuotedString(text, offset + 1);
  }
  const std::string value = text.substr(offset, text.find_first_of(ends, offset) - offset);
  return value.substr(0, value.find_last_not_of(kBlanks) + 1);
}

// The first value of `key`, or the last one if `last` is true; empty if the key is missing.
inline std::string Value(const std::string& text, const std::string& key, bool last) {
  const std::string pattern = '"' + key + "\":";
  std::string value;
  for (std::size_t offset = 0; (offset = text.find(pattern, offset)) != std::string::npos; ++offset) {
    const std::size_t before = offset == 0 ? std::string::npos : text.find_last_not_of(kBlanks, offset - 1);
    if (before != std::string::npos && (text[before] == '{' || text[before] == ',')) {
      value = ValueAt(text, offset + pattern.size(), ",}]");
      if (!last) {
        break;
      }
    }
  }
  return value;
}

inline std::optional<std::int32_t> Number(const std::string& text) {
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);  // the largest or smallest one if out of range
  const auto small = static_cast<std::int32_t>(number);
  return end != text.c_str() && *end == '\0' && number == small ? std::optional(small) : std::nullopt;
}

inline std::string Viewer(const std::string& text) {
  const std::string viewer = Value(text, "viewer", false);
  const std::size_t name = After(text, "\"name\":\"", After(text, "\"viewers\":[", 0));
  const std::size_t end = text.find('"', name);
  return viewer.empty() && end != std::string::npos ? text.substr(name, end - name) : viewer;
}

inline std::string ListedParameter(const std::string& text) {
  const std::size_t list = text.find_first_not_of(kBlanks, After(text, "\"parameters\":", 0));
  if (list == std::string::npos || text[list] == '[') {
    return list == std::string::npos ? "" : ValueAt(text, list + 1, ",]");
  }
  const std::size_t value = text.find_first_not_of(kBlanks, After(text, "\"value\":", list));
  const bool isString = text[list] == '{' && value != std::string::npos && text[value] == '"';
  return isString ? QuotedString(text, value + 1) : "";
}

inline std::string Parameters(const std::string& text) {
  const std::string listed = ListedParameter(text);
  const std::string code = Value(text, "code", false);
  const bool isColour = code.starts_with("ccolorstore") || code.starts_with("colorstore");
  const std::size_t underscore = code.find('_');
  return listed.empty() && isColour && underscore != std::string::npos ? code.substr(underscore + 1) : listed;
}

// Returns `text` as UTF-16, or nullopt if it is not UTF-8.
inline std::optional<std::u16string> Utf16(std::string text) {
  static const iconv_t conversion = iconv_open("UTF-16LE", "UTF-8");
  std::u16string units(text.size(), u'\0');
  char* from = text.data();
  char* to = reinterpret_cast<char*>(units.data());
  std::size_t fromSize = text.size();
  std::size_t toSize = units.size() * sizeof(char16_t);
  iconv(conversion, nullptr, nullptr, nullptr, nullptr);  // forget an incomplete character at the end of the last text
  if (iconv(conversion, &from, &fromSize, &to, &toSize) != 0) {
    return std::nullopt;
  }
  units.resize(units.size() - toSize / sizeof(char16_t));
  return units;
}

}  // namespace fuzz::plain

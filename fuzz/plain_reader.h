// A second, simple reader of the app's messages. The connector must read every message the same way.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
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
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  using Limits = std::numeric_limits<std::int32_t>;
  const bool isWhole = end != text.c_str() && *end == '\0' && errno == 0;
  return isWhole && number >= Limits::min() && number <= Limits::max()
             ? std::optional(static_cast<std::int32_t>(number))
             : std::nullopt;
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

inline bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const auto first = static_cast<unsigned char>(text[0]);
    const std::size_t size = first < 0x80   ? 1
                             : first < 0xC0 ? 0
                             : first < 0xE0 ? 2
                             : first < 0xF0 ? 3
                             : first < 0xF8 ? 4
                                            : 0;
    if (size == 0 || text.size() < size) {
      return false;
    }
    std::uint32_t point = size == 1 ? first : first & (0x7F >> size);
    for (const char byte : text.substr(1, size - 1)) {
      if ((byte & 0xC0) != 0x80) {
        return false;
      }
      point = point << 6 | (byte & 0x3F);
    }
    constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (point < kLeast[size - 1] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) {
      return false;
    }
    text.remove_prefix(size);
  }
  return true;
}

}  // namespace fuzz::plain

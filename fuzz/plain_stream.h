// The rule by which received bytes are cut into messages, said a second time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rule in its plainest words: everything is looked at anew with each piece.
class PlainStream {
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
  bool IsEscaped(std::size_t position) const {
    std::size_t backslashes = 0;
    while (backslashes < position && buffer[position - backslashes - 1] == '\\') {
      ++backslashes;
    }
    return backslashes % 2 == 1;
  }

  // 0 when the object is incomplete.
  std::size_t ObjectSize() const {
    int depth = 0;
    bool insideString = false;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      if (buffer[i] == '"' && !IsEscaped(i)) {
        insideString = !insideString;
      }
      if (insideString) {
        continue;
      }
      if (buffer[i] == '{') {
        ++depth;
      }
      if (buffer[i] == '}' && --depth == 0) {
        return i + 1;
      }
    }
    return 0;
  }

  std::string buffer;
};

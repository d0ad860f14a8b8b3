#include "connector/message_stream.h"

#include <utility>

std::vector<std::string> MessageStream::Extract(std::string_view received) {
  std::vector<std::string> messages;
  // What is in the buffer already holds no 0 byte.
  for (std::size_t end = received.find('\0'); end != std::string_view::npos; end = received.find('\0')) {
    buffer.append(received.substr(0, end));
    received.remove_prefix(end + 1);
    if (!buffer.empty()) {
      messages.push_back(std::exchange(buffer, {}));
    }
    scanned = 0;
    scan = {};
  }
  buffer.append(received);
  ExtractObjects(messages);
  return messages;
}

void MessageStream::ExtractObjects(std::vector<std::string>& messages) {
  std::size_t start = 0;  // of the bytes that stay in the buffer
  for (;;) {
    if (scan.depth == 0) {
      const std::size_t brace = buffer.find('{', scanned);
      if (brace == std::string::npos) {
        scanned = buffer.size();
        break;
      }
      // What stands before an object belongs to no message, even if the object is still incomplete.
      start = scanned = brace;
    }
    if (!ScanToObjectEnd()) {
      break;
    }
    if (start == 0 && scanned == buffer.size()) {
      messages.push_back(std::exchange(buffer, {}));
      scanned = 0;
      return;
    }
    messages.push_back(buffer.substr(start, scanned - start));
    start = scanned;
  }
  buffer.erase(0, start);
  scanned -= start;
}

bool MessageStream::ScanToObjectEnd() noexcept {
  ObjectScan state = scan;
  std::size_t position = scanned;
  bool closed = false;
  while (!closed && position < buffer.size()) {
    closed = state.Take(buffer[position++]);
  }
  scan = state;
  scanned = position;
  return closed;
}

bool MessageStream::ObjectScan::Take(char byte) noexcept {
  const bool escaped = std::exchange(oddBackslashes, byte == '\\' && !oddBackslashes);
  if (byte == '"') {
    if (!escaped) {
      insideString = !insideString;
    }
  } else if (!insideString) {
    if (byte == '{') {
      ++depth;
    }
    if (byte == '}') {
      return --depth == 0;
    }
  }
  return false;
}

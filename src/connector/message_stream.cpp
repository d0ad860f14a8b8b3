#include "connector/message_stream.h"

#include <new>
#include <utility>

std::vector<std::string> MessageStream::ExtractMessages(std::string_view received) {
  std::vector<std::string> messages;
  try {
    CutAtZeros(received, messages);
    CutObjects(messages);
  } catch (const std::bad_alloc&) {
    *this = MessageStream();  // bytes are lost, so the message in `buffer` can't be completed
    throw;
  }
  return messages;
}

void MessageStream::CutAtZeros(std::string_view received, std::vector<std::string>& messages) {
  for (std::size_t end; (end = received.find('\0')) != std::string_view::npos; received.remove_prefix(end + 1)) {
    buffer.append(received.substr(0, end));
    if (!buffer.empty()) {
      messages.push_back(std::move(buffer));
      *this = MessageStream();
    }
  }
  buffer.append(received);
}

void MessageStream::CutObjects(std::vector<std::string>& messages) {
  std::size_t start = 0;  // offset of the first byte to keep
  for (;;) {
    if (depth == 0) {
      const std::size_t brace = buffer.find('{', scanned);
      if (brace == std::string::npos) {
        scanned = buffer.size();
        break;
      }
      // Bytes before an object are dropped, even while the object is incomplete.
      start = scanned = brace;
    }
    if (!ScanToObjectEnd()) {
      break;
    }
    messages.emplace_back(buffer, start, scanned - start);
    start = scanned;
  }
  buffer.erase(0, start);
  scanned -= start;
}

bool MessageStream::ScanToObjectEnd() noexcept {
  while (scanned < buffer.size()) {
    if (insideString) {
      scanned = buffer.find('"', scanned);
      if (scanned == std::string::npos) {
        scanned = buffer.size();
        return false;
      }
    }
    const std::size_t at = scanned++;
    if (buffer[at] == '"') {
      insideString ^= !IsEscaped(at);
    } else if (buffer[at] == '{') {
      ++depth;
    } else if (buffer[at] == '}' && --depth == 0) {
      return true;
    }
  }
  return false;
}

bool MessageStream::IsEscaped(std::size_t quote) const noexcept {
  const std::size_t before = buffer.find_last_not_of('\\', quote - 1);  // the object's opening brace stops the search
  return (quote - before) % 2 == 0;
}

#include "connector/message_stream.h"

#include <new>
#include <utility>

#include "connector/byte_search.h"

namespace {

// Keeps the memory of messages of common sizes, and gives back that of a huge one.
void Clear(std::string& bytes) noexcept {
  constexpr std::size_t kKept = std::size_t{64} << 10;
  if (bytes.capacity() > kKept) {
    bytes = std::string();
  } else {
    bytes.clear();
  }
}

}  // namespace

std::span<const std::string_view> MessageStream::Extract(std::string_view received) {
  DropReturned();
  try {
    Cut(received);
  } catch (const std::bad_alloc&) {
    *this = MessageStream();  // what it holds no longer fits together
    throw;
  }
  return messages;
}

void MessageStream::Cut(std::string_view received) {
  CutAtZeros(received);
  if (buffer.empty()) {
    // Nothing waits: the objects are found where they lie, and only what is incomplete is copied.
    buffer = received.substr(CutObjects(received));
  } else {
    buffer.append(received);
    returned = CutObjects(buffer);
  }
}

void MessageStream::DropReturned() noexcept {
  messages.clear();
  Clear(joined);
  if (returned == buffer.size()) {
    Clear(buffer);
  } else {
    buffer.erase(0, returned);
  }
  returned = 0;
}

void MessageStream::CutAtZeros(std::string_view& received) {
  // What is in the buffer already holds no 0 byte.
  for (std::size_t end = received.find('\0'); end != std::string_view::npos; end = received.find('\0')) {
    std::string_view message = received.substr(0, end);
    if (!buffer.empty()) {
      buffer.append(message);
      std::swap(joined, buffer);
      message = joined;
      scanned = 0;
      scan = {};
    }
    received.remove_prefix(end + 1);
    if (!message.empty()) {
      messages.push_back(message);
    }
  }
}

std::size_t MessageStream::CutObjects(std::string_view waiting) {
  std::size_t start = 0;  // of the bytes that stay
  for (;;) {
    if (scan.depth == 0) {
      const std::size_t brace = waiting.find('{', scanned);
      if (brace == std::string_view::npos) {
        scanned = waiting.size();
        break;
      }
      // What stands before an object belongs to no message, even if the object is still incomplete.
      start = scanned = brace;
    }
    if (!ScanToObjectEnd(waiting)) {
      break;
    }
    messages.push_back(waiting.substr(start, scanned - start));
    start = scanned;
  }
  scanned -= start;
  return start;
}

bool MessageStream::ScanToObjectEnd(std::string_view waiting) noexcept {
  const std::string_view rest = waiting.substr(scanned);
  ObjectScan state = scan;
  const std::size_t end =
      byte_search::FindMark(rest, [&](std::size_t place) { return state.Take(rest[place], place); });
  const bool closed = end != std::string_view::npos;
  const std::size_t taken = closed ? end + 1 : rest.size();
  state.escaped = state.escaped == taken ? 0 : std::string_view::npos;
  scan = state;
  scanned += taken;
  return closed;
}

bool MessageStream::ObjectScan::Take(char mark, std::size_t place) noexcept {
  const bool isEscaped = place == escaped;
  if (mark == '\\') {
    escaped = isEscaped ? std::string_view::npos : place + 1;
  } else if (mark == '"') {
    if (!isEscaped) {
      insideString = !insideString;
    }
  } else if (!insideString) {
    if (mark == '{') {
      ++depth;
    } else {
      return --depth == 0;
    }
  }
  return false;
}

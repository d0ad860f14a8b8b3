#include "connector/command.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace {

// What a command's memory is counted in.
struct alignas(Command) Unit {
  std::byte bytes[alignof(Command)];
};

// Nothing is done when the memory is given back.
static_assert(std::is_trivially_destructible_v<Command>);

constexpr std::size_t kStep = 16;

// Copies up to a step more than the bytes. That is faster than to copy as many as there are, another number each time.
void CopyInSteps(std::string_view bytes, char* to) noexcept {
  for (std::size_t i = 0; i < bytes.size(); i += kStep) {
    std::memcpy(to + i, bytes.data() + i, kStep);
  }
}

// Writes the text without its escapes to `to`, where there is room for a step more, and a 0 byte behind it; returns
// where that ends.
inline char* Write(const RawText& text, char* to, std::string_view& written) noexcept {
  char* end = to + text.bytes.size();
  if (text.hasEscapes) {
    end = Unescape(text.bytes, to);
  } else if (text.readable >= text.bytes.size() + kStep) {
    CopyInSteps(text.bytes, to);
  } else {
    text.bytes.copy(to, text.bytes.size());
  }
  *end = '\0';
  written = {to, end};
  return end + 1;
}

}  // namespace

char* Unescape(std::string_view bytes, char* to) noexcept {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\\' && i + 1 < bytes.size()) {
      ++i;
    }
    *to++ = bytes[i];
  }
  return to;
}

std::shared_ptr<Command> MakeCommand(const RawText& code, const RawText& viewer, const RawText& parameters) {
  constexpr std::size_t kEnds = 3;
  const std::size_t size =
      sizeof(Command) + code.bytes.size() + viewer.bytes.size() + parameters.bytes.size() + kEnds + kStep;
  auto memory = std::make_shared_for_overwrite<Unit[]>((size + sizeof(Unit) - 1) / sizeof(Unit));
  auto* const command = new (memory.get()) Command;
  char* to = reinterpret_cast<char*>(command + 1);
  to = Write(code, to, command->code);
  to = Write(viewer, to, command->viewer);
  Write(parameters, to, command->parameters);
  return {std::move(memory), command};
}

#include "platform/linux/text_lines.h"

#include <algorithm>

namespace platform {

std::string_view TakeLine(std::string_view& rest, std::size_t columns) noexcept {
  std::size_t length = std::min(rest.find('\n'), rest.size());
  if (length > columns) {
    const std::size_t space = rest.rfind(' ', columns);
    length = space != std::string_view::npos ? space : columns;
  }
  const std::string_view line = rest.substr(0, length);
  rest.remove_prefix(length);
  if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) {
    rest.remove_prefix(1);
  }
  return line;
}

}  // namespace platform

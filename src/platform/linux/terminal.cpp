#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool InputIsTerminal() noexcept {
  return isatty(STDIN_FILENO) != 0;
}

bool OutputIsTerminal() noexcept {
  return isatty(STDOUT_FILENO) != 0;
}

}  // namespace platform

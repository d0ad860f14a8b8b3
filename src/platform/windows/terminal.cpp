#include "platform/terminal.h"

#include <windows.h>

namespace platform {
namespace {

// Only a console has a mode: the C library's own test also takes the null device for a terminal.
bool IsConsole(DWORD standardHandle) noexcept {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool InputIsTerminal() noexcept {
  return IsConsole(STD_INPUT_HANDLE);
}

bool OutputIsTerminal() noexcept {
  return IsConsole(STD_OUTPUT_HANDLE);
}

}  // namespace platform

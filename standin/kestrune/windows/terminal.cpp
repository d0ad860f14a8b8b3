#include "standin/kestrune/terminal.h"

#include <windows.h>

#include <optional>

namespace kestrune {
namespace {

constexpr std::size_t kUsualColumns = 80;
constexpr DWORD kMostUnits = 128;
constexpr DWORD kMostBytesOfUnit = 3;  // in UTF-8, of a UTF-16 unit

std::optional<DWORD> theModeBefore;

}  // namespace

// Only a console has a mode: the C library's own test also takes the null device for a terminal.
bool InputIsTerminal() noexcept {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool EnableEscapes() noexcept {
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(console, &mode) != 0 &&
         SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 && SetConsoleOutputCP(CP_UTF8) != 0;
}

std::size_t TerminalColumns() noexcept {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) {
    return kUsualColumns;
  }
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return static_cast<std::size_t>(columns);
}

KeyInput::KeyInput() noexcept {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(console, &mode) != 0) {
    theModeBefore = mode;
    SetConsoleMode(console, ENABLE_VIRTUAL_TERMINAL_INPUT);
  }
}

KeyInput::~KeyInput() {
  if (theModeBefore) {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), *theModeBefore);
    theModeBefore.reset();
  }
}

std::string KeyInput::Read() const {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t units[kMostUnits + 1];
  DWORD count = 0;
  if (ReadConsoleW(console, units, kMostUnits, &count, nullptr) == 0 || count == 0) {
    return {};
  }
  if (IS_HIGH_SURROGATE(units[count - 1])) {
    DWORD second = 0;
    ReadConsoleW(console, &units[count], 1, &second, nullptr);
    count += second;
  }
  char bytes[sizeof units / sizeof *units * kMostBytesOfUnit];
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), bytes, sizeof bytes, nullptr, nullptr);
  return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace kestrune

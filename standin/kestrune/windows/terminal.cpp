#include "standin/kestrune/terminal.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace kestrune {
namespace {

constexpr std::size_t kUsualColumns = 80;
constexpr std::size_t kMostUnits = 128;
constexpr std::size_t kMostBytesOfUnit = 3;  // in UTF-8, of a UTF-16 unit

struct ConsoleMode {
  bool isChanged = false;
  DWORD before = 0;
};

ConsoleMode theMode;

bool IsHighSurrogate(wchar_t unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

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

bool BeginKeyInput() noexcept {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  theMode.isChanged =
      GetConsoleMode(console, &theMode.before) != 0 && SetConsoleMode(console, ENABLE_VIRTUAL_TERMINAL_INPUT) != 0;
  return theMode.isChanged;
}

void EndKeyInput() noexcept {
  if (theMode.isChanged) {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), theMode.before);
    theMode.isChanged = false;
  }
}

std::size_t ReadKeys(char* bytes, std::size_t size) noexcept {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  std::array<wchar_t, kMostUnits> units{};
  const auto most = static_cast<DWORD>(std::min(units.size(), size / kMostBytesOfUnit) - 1);
  DWORD count = 0;
  if (ReadConsoleW(console, units.data(), most, &count, nullptr) == 0 || count == 0) {
    return 0;
  }
  if (IsHighSurrogate(units[count - 1])) {
    DWORD second = 0;
    ReadConsoleW(console, &units[count], 1, &second, nullptr);
    count += second;
  }
  const int stored = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(count), bytes,
                                         static_cast<int>(size), nullptr, nullptr);
  return stored > 0 ? static_cast<std::size_t>(stored) : 0;
}

}  // namespace kestrune

#include "standin/kestrune/terminal.h"

#include <windows.h>

#include <cstdlib>
#include <iterator>

namespace kestrune {

// Only a console has a mode. The C library's isatty also returns true for the null device.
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

std::shared_ptr<void> TakeSingleKeys() {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD before = 0;
  if (GetConsoleMode(console, &before) == 0) {
    return nullptr;
  }
  SetConsoleMode(console, ENABLE_VIRTUAL_TERMINAL_INPUT);
  return {nullptr, [console, before](void*) { SetConsoleMode(console, before); }};
}

std::filesystem::path HistoryFile() {
  const wchar_t* folder = _wgetenv(L"LOCALAPPDATA");
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder) / L"Kestrune\\history";
}

std::string ReadKeys() {
  const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  constexpr DWORD kMaxUnits = 128;
  wchar_t units[kMaxUnits + 1];
  DWORD count = 0;
  if (ReadConsoleW(console, units, kMaxUnits, &count, nullptr) == 0 || count == 0) {
    return kTerminalGone;
  }
  if (IS_HIGH_SURROGATE(units[count - 1])) {
    DWORD second = 0;
    ReadConsoleW(console, &units[count], 1, &second, nullptr);
    count += second;
  }
  char bytes[3 * std::size(units)];  // a UTF-16 unit takes at most 3 bytes in UTF-8
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(count), bytes, sizeof bytes, nullptr, nullptr);
  return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace kestrune

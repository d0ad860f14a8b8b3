// The terminal, if there is one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace kestrune {

// True when standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// Makes the terminal on standard output accept escape sequences and UTF-8. False when there is no terminal or it can't.
// Any thread.
bool EnableEscapes() noexcept;

// The terminal's columns; 80 when unknown. Any thread.
inline constexpr std::size_t kUsualColumns = 80;
std::size_t TerminalColumns() noexcept;

// Makes the terminal on standard input deliver every key as it is pressed, without echo and without handling Ctrl-C,
// until the result is destroyed. One at a time, on one thread.
std::shared_ptr<void> TakeSingleKeys();

// The history file; empty when the user has no folder for it.
std::filesystem::path HistoryFile();

// Waits for keys and returns them as UTF-8 and the usual escape sequences. A terminal that is gone counts as Ctrl-C and
// Ctrl-D, `kTerminalGone`.
inline constexpr char kTerminalGone[] = "\x03\x04";
std::string ReadKeys();

}  // namespace kestrune

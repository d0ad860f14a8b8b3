// The terminal that a person may sit at.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace kestrune {

// True when standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// Has the terminal on standard output take escape sequences and UTF-8. False when standard output is no terminal, or
// one that takes none. Any thread.
bool EnableEscapes() noexcept;

// How many columns the terminal on standard output has; 80 when it does not say. Any thread.
inline constexpr std::size_t kUsualColumns = 80;
std::size_t TerminalColumns() noexcept;

// Has the terminal on standard input hand over every key as it is pressed, without showing it and without acting on
// Ctrl-C, until the result is destroyed. One at a time, on one thread.
std::shared_ptr<void> TakeSingleKeys();

// Where the lines typed are kept for the next session; empty when the user has no folder for that.
std::filesystem::path HistoryFile();

// Waits for keys and returns what they stand for, in UTF-8 and the usual escape sequences. A terminal that is gone
// counts as Ctrl-C and Ctrl-D, `kTerminalGone`.
inline constexpr char kTerminalGone[] = "\x03\x04";
std::string ReadKeys();

}  // namespace kestrune

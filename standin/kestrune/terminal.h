// Functions for the terminal, and the path of the history file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace kestrune {

// Returns true if standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// Makes the terminal on standard output accept escape sequences and UTF-8. Returns false if standard output is not a
// terminal or does not support them. Any thread.
bool EnableEscapes() noexcept;

// Returns the terminal's width in columns, 80 if unknown. Any thread.
inline constexpr std::size_t kUsualColumns = 80;
std::size_t TerminalColumns() noexcept;

// Makes the terminal on standard input deliver every key as it is pressed, without echo and without handling Ctrl-C,
// until the result is destroyed. Does nothing if standard input is not a terminal. Only one result may exist at a time.
// Call it on one thread only.
std::shared_ptr<void> TakeSingleKeys();

// Returns the path of the history file; empty if the user has no folder for it.
std::filesystem::path HistoryFile();

// Waits for keys and returns them as UTF-8 and the usual escape sequences. If the terminal is gone, returns
// `kTerminalGone`, which is Ctrl-C and Ctrl-D.
inline constexpr char kTerminalGone[] = "\x03\x04";
std::string ReadKeys();

}  // namespace kestrune

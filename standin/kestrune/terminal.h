// The terminal that a person may sit at.
#pragma once

#include <cstddef>

namespace kestrune {

// True when standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// Has the terminal on standard output take escape sequences and UTF-8. False when standard output is no terminal, or
// one that takes none. Any thread.
bool EnableEscapes() noexcept;

// How many columns the terminal on standard output has; 80 when it does not say. Any thread.
std::size_t TerminalColumns() noexcept;

// Has the terminal on standard input hand over every key as it is pressed, without showing it and without acting on
// Ctrl-C, until `EndKeyInput`, which brings back how it was. False when it can't. One thread.
bool BeginKeyInput() noexcept;
void EndKeyInput() noexcept;

// Waits for keys and stores what they stand for, at most `size` bytes (16 at least), in UTF-8 and the usual escape
// sequences. Returns how many bytes were stored; 0 when the terminal is gone. One thread.
std::size_t ReadKeys(char* bytes, std::size_t size) noexcept;

}  // namespace kestrune

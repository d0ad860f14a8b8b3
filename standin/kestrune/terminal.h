// The terminal that a person may sit at.
#pragma once

#include <cstddef>
#include <string>

namespace kestrune {

// True when standard input is a terminal. Any thread.
bool InputIsTerminal() noexcept;

// Has the terminal on standard output take escape sequences and UTF-8. False when standard output is no terminal, or
// one that takes none. Any thread.
bool EnableEscapes() noexcept;

// How many columns the terminal on standard output has; 80 when it does not say. Any thread.
std::size_t TerminalColumns() noexcept;

// While it lives, the terminal on standard input hands over every key as it is pressed, without showing it and without
// acting on Ctrl-C. One at a time, on one thread.
class KeyInput {
 public:
  KeyInput() noexcept;
  ~KeyInput();
  KeyInput(const KeyInput&) = delete;
  KeyInput& operator=(const KeyInput&) = delete;

  // Waits for keys and returns what they stand for, in UTF-8 and the usual escape sequences; empty when the terminal is
  // gone.
  [[nodiscard]] std::string Read() const;
};

}  // namespace kestrune

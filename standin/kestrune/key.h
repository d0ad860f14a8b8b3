// One key press, whatever terminal it comes from.
#pragma once

#include <string>

namespace kestrune {

enum class KeyName {
  Text,  // a character; the only one with a text
  Enter,
  Tab,
  Backspace,
  Delete,
  Left,
  Right,
  WordLeft,
  WordRight,
  Home,
  End,
  Up,
  Down,
  EraseToStart,
  EraseToEnd,
  EraseWord,
  Cancel,      // Ctrl-C
  EndOfInput,  // Ctrl-D
};

struct Key {
  KeyName name;
  std::string text{};  // one character in UTF-8
};

}  // namespace kestrune

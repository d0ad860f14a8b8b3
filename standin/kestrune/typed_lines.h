// Lines that a person types at a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/key_reader.h"
#include "standin/kestrune/line_editor.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// One thread. The terminal is in its normal mode whenever no line is being read.
class TypedLines {
 public:
  // `commands` are the words a line may begin with.
  TypedLines(Printer& output, std::vector<std::string_view> commands);

  // The next line; empty when the person ends the input or the terminal is gone.
  std::optional<std::string> Next();

 private:
  Typing TakeKeys();

  Printer& printer;
  LineEditor editor;
  KeyReader reader;
  std::vector<Key> keys;  // pressed, but not taken yet
};

}  // namespace kestrune

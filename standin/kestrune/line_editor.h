// The line that a person is typing: keys go in, a text and a cursor come out. It knows no terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/completion.h"
#include "standin/kestrune/key.h"

namespace kestrune {

enum class Typing { GoesOn, LineEntered, InputEnded };

// One thread.
class LineEditor {
 public:
  // `completer` is asked for what may stand at the end of the line up to the cursor.
  explicit LineEditor(std::function<Completion(std::string_view)> completer) : complete(std::move(completer)) {}

  // Takes one key. After `LineEntered` the line is what was typed, and `Begin` starts the next one.
  Typing Press(const Key& key);

  // Starts an empty line.
  void Begin();

  [[nodiscard]] const std::string& Line() const { return line; }

  // In bytes of the line, at the beginning of a character.
  [[nodiscard]] std::size_t Cursor() const { return cursor; }

  // What the last key, a tab, could have meant; empty otherwise.
  [[nodiscard]] const std::vector<std::string>& Choices() const { return choices; }

 private:
  Typing Enter();
  void CompleteWord();
  void MoveInHistory(bool back);
  void Insert(std::string_view text);
  void Erase(std::size_t from, std::size_t to);
  void EditLine(const Key& key);

  std::function<Completion(std::string_view)> complete;
  std::string line;
  std::size_t cursor = 0;
  std::vector<std::string> choices;
  std::vector<std::string> history;  // the oldest first
  std::size_t shown = 0;             // the place in the history that is being edited; its size: none
  std::string unfinished;            // the line that was typed before the history was looked at
};

}  // namespace kestrune

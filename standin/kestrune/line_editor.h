// The line being typed. Takes the terminal's bytes; returns the text, the cursor and the bytes that show them. Does no
// input or output.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/kestrune/completion.h"

namespace kestrune {

enum class Typing { GoesOn, NeedsKeys, ClearScreen, LineEntered, InputEnded };

// One thread.
class LineEditor {
 public:
  // `completer` suggests completions for the text up to the cursor. `earlierLines` are the lines of earlier sessions,
  // oldest first.
  explicit LineEditor(std::function<Completion(std::string_view)> completer, std::vector<std::string> earlierLines = {})
      : complete(std::move(completer)), history(std::move(earlierLines)) {}

  // Adds bytes from the terminal: UTF-8 and the usual escape sequences.
  void Receive(std::string_view bytes) { received += bytes; }

  // Carries out one of the keys received. Keys without a meaning here change nothing.
  // `NeedsKeys`: the rest of a key, or the next one, is still to come. `ClearScreen`: the screen is to be cleared.
  // `LineEntered`: the line is what was typed, and `Begin` starts the next one.
  Typing TakeKey();

  // Starts an empty line.
  void Begin();

  [[nodiscard]] const std::string& Line() const { return line; }

  // In bytes, at the start of a character.
  [[nodiscard]] std::size_t Cursor() const { return cursor; }

  // The terminal's current row: the prompt and the line, or the search and its match. If the line is longer than
  // `columns`, only the part around the cursor.
  [[nodiscard]] std::string Row(std::size_t columns) const;

  // The candidates when the last key was Tab and several were possible; otherwise empty.
  [[nodiscard]] const std::vector<std::string>& Choices() const { return choices; }

 private:
  // Searching the history, the newest line first.
  struct Search {
    std::string text{};
    std::size_t at;  // index in the history of what was found last; its size: nothing yet
    std::string lineBefore;
    std::size_t cursorBefore;
  };

  void CompleteWord();
  void MoveInHistory(bool back);
  bool TakeSearchKey(std::string_view key);
  bool FindOlder(std::size_t end);
  void Edit(std::string_view key);
  void Replace(std::size_t from, std::size_t to, std::string_view text);

  std::function<Completion(std::string_view)> complete;
  std::string received;  // keys not carried out yet
  std::string line;
  std::size_t cursor = 0;
  std::vector<std::string> choices;
  std::vector<std::string> history;  // the oldest first
  std::size_t shown = 0;             // index in the history of the line being edited; its size: none
  std::string unfinished;            // the line that was typed before the history was shown
  std::optional<Search> search;      // empty: none
};

// Clears the terminal's current row.
inline constexpr std::string_view kClearRow = "\r\x1b[K";

// `words`, at least one, in rows of at most `columns` characters, without the last line end. When there are too many,
// only the first rows.
std::string ChoicesText(const std::vector<std::string>& words, std::size_t columns);

}  // namespace kestrune

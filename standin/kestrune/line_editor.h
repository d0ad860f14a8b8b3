// Edits the line being typed. Takes bytes from the terminal, and returns the text, the cursor and the bytes that
// display them. Does no input or output itself.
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

enum class Typing { Continues, NeedsKeys, ClearScreen, LineEntered, InputEnded };

// Not thread-safe.
class LineEditor {
 public:
  // `completer` suggests completions for the text up to the cursor. `earlierLines` are the lines of earlier sessions,
  // oldest first.
  explicit LineEditor(std::function<Completion(std::string_view)> completer, std::vector<std::string> earlierLines = {})
      : complete(std::move(completer)), history(std::move(earlierLines)) {}

  // Adds bytes from the terminal: UTF-8 and the usual escape sequences.
  void Receive(std::string_view bytes) { received += bytes; }

  // Handles the next received key; ignores unknown keys. Returns
  //   `NeedsKeys` if no complete key is left,
  //   `ClearScreen` if the caller must clear the screen,
  //   `LineEntered` if the line is complete (`Begin` starts the next one),
  //   `InputEnded` if the user ended the input,
  //   `Continues` otherwise.
  Typing TakeKey();

  // Starts an empty line.
  void Begin();

  [[nodiscard]] const std::string& Line() const { return line; }

  // Returns the byte offset of the cursor, always at the start of a character.
  [[nodiscard]] std::size_t Cursor() const { return cursor; }

  // Returns the bytes that draw the terminal's current row: the prompt and the line, or the search and its match. If
  // they do not fit in `columns`, the row has only the part of the line around the cursor.
  [[nodiscard]] std::string Row(std::size_t columns) const;

  // After a Tab that could not extend the line, returns the candidates if there are several. Otherwise returns an empty
  // list.
  [[nodiscard]] const std::vector<std::string>& Choices() const { return choices; }

 private:
  // A search in the history, newest line first.
  struct Search {
    std::string text{};
    std::size_t at;  // history index of the line found last; the history's size if none has been found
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
  std::string received;  // bytes not handled yet
  std::string line;
  std::size_t cursor = 0;
  std::vector<std::string> choices;
  std::vector<std::string> history;  // oldest first
  std::size_t shown = 0;             // index in the history of the line shown; the history's size for a new line
  std::string unfinished;            // the new line, saved while an older line is shown
  std::optional<Search> search;      // empty while there is no search
};

// The bytes that clear the terminal's current row.
inline constexpr std::string_view kClearRow = "\r\x1b[K";

// Returns `words` arranged in rows of at most `columns` characters, without the final newline. A row has at least one
// word, even if that word is too long. If more than 12 rows are needed, returns the first 12 and the number of words
// left out. `words` must not be empty.
std::string ChoicesText(const std::vector<std::string>& words, std::size_t columns);

}  // namespace kestrune

#include "standin/kestrune/line_editor.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace kestrune {
namespace {

constexpr std::size_t kGap = 2;
constexpr std::size_t kMaxRows = 12;

bool BeginsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
}

std::size_t CountCharacters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, BeginsCharacter));
}

// The functions below return the position that a key moves the cursor to, or erases to.

constexpr auto LineStart = [](std::string_view, std::size_t) { return std::size_t{0}; };
constexpr auto LineEnd = [](std::string_view line, std::size_t) { return line.size(); };

std::size_t CharacterBefore(std::string_view line, std::size_t position) {
  while (position > 0 && !BeginsCharacter(line[--position])) {
  }
  return position;
}

std::size_t CharacterAfter(std::string_view line, std::size_t position) {
  while (position < line.size() && ++position < line.size() && !BeginsCharacter(line[position])) {
  }
  return position;
}

std::size_t WordStart(std::string_view line, std::size_t position) {
  const std::size_t last = line.substr(0, position).find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : line.rfind(' ', last) + 1;
}

std::size_t WordEnd(std::string_view line, std::size_t position) {
  return std::min(line.find(' ', line.find_first_not_of(' ', position)), line.size());
}

struct EditKey {
  std::string_view bytes;
  std::size_t (*target)(std::string_view line, std::size_t cursor);
  bool erases;
};

constexpr EditKey kEditKeys[] = {
    {"\x01", LineStart, false},           // Ctrl-A
    {"\x1b[H", LineStart, false},         // Home
    {"\x1b[1~", LineStart, false},        // Home
    {"\x15", LineStart, true},            // Ctrl-U
    {"\x05", LineEnd, false},             // Ctrl-E
    {"\x1b[F", LineEnd, false},           // End
    {"\x1b[4~", LineEnd, false},          // End
    {"\x0b", LineEnd, true},              // Ctrl-K
    {"\x02", &CharacterBefore, false},    // Ctrl-B
    {"\x1b[D", &CharacterBefore, false},  // Left
    {"\x7f", &CharacterBefore, true},     // Backspace
    {"\b", &CharacterBefore, true},       // Backspace
    {"\x06", &CharacterAfter, false},     // Ctrl-F
    {"\x1b[C", &CharacterAfter, false},   // Right
    {"\x1b[3~", &CharacterAfter, true},   // Delete
    {"\x04", &CharacterAfter, true},      // Ctrl-D
    {"\x1b[1;5D", &WordStart, false},     // Ctrl-Left
    {"\033b", &WordStart, false},         // Alt-B
    {"\x17", &WordStart, true},           // Ctrl-W
    {"\x1b[1;5C", &WordEnd, false},       // Ctrl-Right
    {"\033f", &WordEnd, false},           // Alt-F
};

// Returns the length of the first key in `bytes`, or 0 if that key is incomplete. A key is one byte or one of these
// sequences:
//   Escape, "[", any parameters, and a letter or "~"
//   Escape, "O" and one character
//   Escape and any other character except Escape
std::size_t KeyLength(std::string_view bytes) {
  if (!bytes.starts_with('\x1b')) {
    return std::min<std::size_t>(bytes.size(), 1);
  }
  std::size_t last = bytes.starts_with("\x1bO") ? 2 : 1;
  if (bytes.starts_with("\x1b[")) {
    const auto* end = std::find_if(bytes.begin() + 2, bytes.end(), [](char byte) { return byte < ' ' || byte > '?'; });
    last = static_cast<std::size_t>(end - bytes.begin());
  }
  if (last >= bytes.size()) {
    return 0;
  }
  return bytes[1] == '\x1b' ? 1 : last + 1;
}

}  // namespace

Typing LineEditor::TakeKey() {
  // During a search, a lone Escape is a complete key: a terminal sends all bytes of an escape sequence together.
  const std::size_t length = search && received == "\x1b" ? 1 : KeyLength(received);
  if (length == 0) {
    return Typing::NeedsKeys;
  }
  std::string key = received.substr(0, length);
  received.erase(0, length);
  choices.clear();
  if (key.starts_with("\x1bO")) {
    key[1] = '[';  // in application mode, a terminal sends "O" instead of "["
  }
  if (search && TakeSearchKey(key)) {
    return Typing::Continues;
  }
  if (key == "\r" || key == "\n") {
    if (!line.empty() && (history.empty() || history.back() != line)) {
      history.push_back(line);
    }
    return Typing::LineEntered;
  }
  const bool isCancel = key == "\x03";
  if (line.empty() && (isCancel || key == "\x04")) {
    return Typing::InputEnded;
  }
  if (key == "\x0c") {
    return Typing::ClearScreen;
  }
  if (isCancel) {
    Begin();
  } else if (key == "\x12") {
    search = Search{.at = history.size(), .lineBefore = line, .cursorBefore = cursor};
    line.clear();
    cursor = 0;
  } else if (key == "\t") {
    CompleteWord();
  } else if (key == "\x10" || key == "\x1b[A") {
    MoveInHistory(true);
  } else if (key == "\x0e" || key == "\x1b[B") {
    MoveInHistory(false);
  } else {
    Edit(key);
  }
  return Typing::Continues;
}

void LineEditor::Begin() {
  line.clear();
  cursor = 0;
  shown = history.size();
}

void LineEditor::CompleteWord() {
  const Completion completion = complete(std::string_view(line).substr(0, cursor));
  const std::string agreed = CommonBeginning(completion.candidates);
  if (agreed.size() > cursor - completion.start) {
    Replace(completion.start, cursor, agreed);
  } else if (completion.candidates.size() > 1) {
    choices = completion.candidates;
  }
}

void LineEditor::MoveInHistory(bool back) {
  if (back ? shown == 0 : shown == history.size()) {
    return;
  }
  if (shown == history.size()) {
    unfinished = line;
  }
  shown = back ? shown - 1 : shown + 1;
  line = shown == history.size() ? unfinished : history[shown];
  cursor = line.size();
}

// Returns true if the search handled the key. Any other key ends the search, then acts as usual on the line found, or
// on the original line if none was found.
bool LineEditor::TakeSearchKey(std::string_view key) {
  if (key == "\x12") {
    FindOlder(search->at);
    return true;
  }
  const bool erases = key == "\x7f" || key == "\b";
  if (erases || static_cast<unsigned char>(key[0]) >= ' ') {
    search->text = erases ? search->text.substr(0, CharacterBefore(search->text, search->text.size()))
                          : search->text + std::string(key);
    if (!FindOlder(erases ? history.size() : std::min(search->at + 1, history.size()))) {
      line.clear();
      cursor = 0;
    }
    return true;
  }
  const bool leaves = key == "\x1b" || key == "\x07" || key == "\x03";
  if (leaves || line.empty()) {
    line = search->lineBefore;
    cursor = search->cursorBefore;
  }
  search.reset();
  return leaves || key == "\r" || key == "\n";
}

// Moves to the newest history line before index `end` that contains the search text. Returns false if no line contains
// it.
bool LineEditor::FindOlder(std::size_t end) {
  while (end > 0) {
    const std::size_t position = history[--end].find(search->text);
    if (position != std::string::npos) {
      search->at = end;
      line = history[end];
      cursor = position;
      return true;
    }
  }
  return false;
}

// Handles an editing key, or inserts the byte if it is text. The bytes of a UTF-8 character arrive one at a time.
void LineEditor::Edit(std::string_view key) {
  const auto* edit = std::ranges::find(kEditKeys, key, &EditKey::bytes);
  if (edit == std::end(kEditKeys)) {
    if (static_cast<unsigned char>(key[0]) >= ' ') {
      Replace(cursor, cursor, key);
    }
    return;
  }
  const std::size_t target = edit->target(line, cursor);
  if (edit->erases) {
    Replace(std::min(cursor, target), std::max(cursor, target), {});
  } else {
    cursor = target;
  }
}

void LineEditor::Replace(std::size_t from, std::size_t to, std::string_view text) {
  line.replace(from, to - from, text);
  cursor = from + text.size();
}

std::string LineEditor::Row(std::size_t columns) const {
  const std::string prompt = search ? fmt::format("(search) '{}': ", search->text) : "kestrune> ";
  // One column stays free, since terminals differ in where they show a cursor after the last column.
  const std::size_t taken = CountCharacters(prompt) + 1;
  const std::size_t room = columns > taken + 1 ? columns - taken : 1;
  std::size_t start = 0;
  while (CountCharacters(std::string_view(line).substr(start, cursor - start)) > room) {
    start = CharacterAfter(line, start);
  }
  std::size_t end = start;
  for (std::size_t shownCharacters = 0; shownCharacters < room; ++shownCharacters) {
    end = CharacterAfter(line, end);
  }
  std::string text = fmt::format("{}{}{}", kClearRow, prompt, line.substr(start, end - start));
  if (const std::size_t behind = CountCharacters(std::string_view(line).substr(cursor, end - cursor)); behind > 0) {
    text += fmt::format("\x1b[{}D", behind);
  }
  return text;
}

std::string ChoicesText(const std::vector<std::string>& words, std::size_t columns) {
  const std::size_t width = std::ranges::max(words, {}, &std::string::size).size() + kGap;
  const std::size_t inRow = std::max<std::size_t>(columns / width, 1);
  const std::size_t shown = std::min(words.size(), inRow * kMaxRows);
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    text += fmt::format("{}{:{}}", i > 0 && i % inRow == 0 ? "\n" : "", words[i], width);
  }
  if (shown < words.size()) {
    text += fmt::format("\n... and {} more", words.size() - shown);
  }
  return text;
}

}  // namespace kestrune

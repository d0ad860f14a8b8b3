#include "standin/kestrune/line_editor.h"

#include <algorithm>
#include <utility>

#include "standin/kestrune/characters.h"

namespace kestrune {
namespace {

constexpr std::size_t kLongestHistory = 500;

std::size_t WordStartBefore(std::string_view line, std::size_t place) {
  while (place > 0 && line[place - 1] == ' ') {
    --place;
  }
  while (place > 0 && line[place - 1] != ' ') {
    --place;
  }
  return place;
}

std::size_t WordEndAfter(std::string_view line, std::size_t place) {
  while (place < line.size() && line[place] == ' ') {
    ++place;
  }
  return std::min(line.find(' ', place), line.size());
}

}  // namespace

Typing LineEditor::Press(const Key& key) {
  choices.clear();
  switch (key.name) {
    case KeyName::Enter:
      return Enter();
    case KeyName::Cancel:
      if (line.empty()) {
        return Typing::InputEnded;
      }
      Begin();
      return Typing::GoesOn;
    case KeyName::EndOfInput:
      if (line.empty()) {
        return Typing::InputEnded;
      }
      Erase(cursor, CharacterAfter(line, cursor));
      return Typing::GoesOn;
    case KeyName::Tab:
      CompleteWord();
      return Typing::GoesOn;
    default:
      EditLine(key);
      return Typing::GoesOn;
  }
}

void LineEditor::Begin() {
  line.clear();
  unfinished.clear();
  cursor = 0;
  shown = history.size();
}

void LineEditor::EditLine(const Key& key) {
  switch (key.name) {
    case KeyName::Text:
      return Insert(key.text);
    case KeyName::Backspace:
      return Erase(CharacterBefore(line, cursor), cursor);
    case KeyName::Delete:
      return Erase(cursor, CharacterAfter(line, cursor));
    case KeyName::EraseToStart:
      return Erase(0, cursor);
    case KeyName::EraseToEnd:
      return Erase(cursor, line.size());
    case KeyName::EraseWord:
      return Erase(WordStartBefore(line, cursor), cursor);
    case KeyName::Left:
      cursor = CharacterBefore(line, cursor);
      return;
    case KeyName::Right:
      cursor = CharacterAfter(line, cursor);
      return;
    case KeyName::WordLeft:
      cursor = WordStartBefore(line, cursor);
      return;
    case KeyName::WordRight:
      cursor = WordEndAfter(line, cursor);
      return;
    case KeyName::Home:
      cursor = 0;
      return;
    case KeyName::End:
      cursor = line.size();
      return;
    case KeyName::Up:
    case KeyName::Down:
      return MoveInHistory(key.name == KeyName::Up);
    default:
      return;
  }
}

Typing LineEditor::Enter() {
  const bool isNew = history.empty() || history.back() != line;
  if (!line.empty() && isNew) {
    history.push_back(line);
    if (history.size() > kLongestHistory) {
      history.erase(history.begin());
    }
  }
  return Typing::LineEntered;
}

void LineEditor::CompleteWord() {
  const Completion completion = complete(std::string_view(line).substr(0, cursor));
  const std::string agreed = CommonBeginning(completion.candidates);
  if (agreed.size() > cursor - completion.start) {
    Erase(completion.start, cursor);
    Insert(agreed);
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

void LineEditor::Insert(std::string_view text) {
  line.insert(cursor, text);
  cursor += text.size();
}

void LineEditor::Erase(std::size_t from, std::size_t to) {
  line.erase(from, to - from);
  cursor = from;
}

}  // namespace kestrune

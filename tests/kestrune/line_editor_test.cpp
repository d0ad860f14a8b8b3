#include "standin/kestrune/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

// The bytes that a terminal sends for these keys.
const std::string kUp = "\x1b[A";
const std::string kLeft = "\x1b[D";
const std::string kWordLeft = "\x1b[1;5D";
const std::string kHome = "\x1b[1~";
const std::string kErase = "\x7f";
const std::string kSearch = "\x12";

Completion Complete(std::string_view line) {
  return {.start = line.rfind(' ') + 1, .candidates = {"giant ", "gianthead "}};
}

LineEditor EditorAfter(std::string_view bytes) {
  LineEditor editor(Complete, {"one", "two", "state"});
  editor.Begin();
  editor.Receive(bytes);
  for (Typing key = editor.TakeKey(); key != Typing::NeedsKeys; key = editor.TakeKey()) {
    if (key == Typing::LineEntered) {
      editor.Begin();
    }
  }
  return editor;
}

TEST(LineEditor, EditsRecallsAndSearchesLines) {
  const struct {
    std::string typed;
    std::string line;  // with "|" at the cursor
  } cases[] = {
      {"ab" + kLeft + kLeft + kLeft + "x", "x|ab"},
      {"abc" + kLeft + kErase + kHome + kErase, "|ac"},
      {"abc\x1b[3~" + kHome + "\x1b[3~\x04", "|c"},
      {"a bc de  " + kWordLeft + kWordLeft, "a |bc de  "},
      {"a bc de\x17" + kHome + "\x1bOF", "a bc |"},
      {"a bc de" + kWordLeft + "\x0b", "a bc |"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae" + kErase + kLeft + "x", "\xc3\xa9x|\xe2\x82\xac"},
      // Keys that do nothing.
      {"\x1b[15~\x1b[200~\x1bOP\x1bx\x1f\x1b\x1b[5~z", "z|"},
      // A repeated line is stored once, Up stops at the oldest line, and editing a recalled line does not change the
      // history.
      {"three\rthree\r\runsent" + kUp + kUp, "state|"},
      {"unsent" + kUp + kUp + kUp + kUp + "\x1bOB\x1bOB\x1bOB", "unsent|"},
      {kUp + "!\r" + kUp + kUp, "state|"},
      // The search shows the newest match; each further press of its key shows the next older one. Escape discards the
      // match. Enter and other keys accept it.
      {"x" + kSearch + "t" + kSearch + kSearch + kSearch + "\r", "|two"},
      {"x" + kSearch + "two" + kErase + kErase + kWordLeft + "!", "!|state"},
      {"x" + kSearch + "nothing\r", "x|"},
      {"x" + kSearch + "two\x1b", "x|"},
      // Completion inserts the common prefix of all choices.
      {"a gi z" + kLeft + kLeft + "\t", "a giant| z"},
  };
  for (const auto& [typed, line] : cases) {
    const LineEditor editor = EditorAfter(typed);
    std::string marked = editor.Line();
    EXPECT_EQ(marked.insert(editor.Cursor(), "|"), line) << testing::PrintToString(typed);
  }
}

TEST(LineEditor, ScrollsLongLines) {
  const auto row = [](std::string_view bytes, std::size_t columns) {
    return EditorAfter(bytes).Row(columns).substr(kClearRow.size());
  };
  EXPECT_EQ(row("abcdef", 15), "kestrune> cdef");
  EXPECT_EQ(row("abcdef" + kHome, 15), "kestrune> abcd\x1b[4D");
  EXPECT_EQ(row("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 14), "kestrune> \xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(row("abc", 1), "kestrune> c");
  EXPECT_EQ(ChoicesText({"a", "bbb", "cc"}, 10), "a    bbb  \ncc   ");
  EXPECT_EQ(ChoicesText(std::vector<std::string>(30, "word"), 3).substr(11 * 7), "word  \n... and 18 more");
}

}  // namespace
}  // namespace kestrune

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

// Types `bytes` into a new editor. Stores the last key's result, and the row without its clearing escape sequence.
struct Typed {
  LineEditor editor{Complete, {"one", "two", "state"}};
  Typing last = Typing::Continues;
  std::string row;

  explicit Typed(std::string_view bytes, std::size_t columns = 80) {
    editor.Begin();
    editor.Receive(bytes);
    for (Typing next = editor.TakeKey(); next != Typing::NeedsKeys; next = editor.TakeKey()) {
      last = next;
      if (last == Typing::LineEntered) {
        editor.Begin();
      }
    }
    row = editor.Row(columns).substr(kClearRow.size());
  }
};

TEST(LineEditor, EditsRecallsAndSearchesLines) {
  const struct {
    std::string typed;
    std::string line;
    std::size_t cursor;
  } cases[] = {
      {"ab" + kLeft + kLeft + kLeft + "x", "xab", 1},
      {"abc" + kLeft + kErase + kHome + kErase, "ac", 0},
      {"abc\x1b[3~" + kHome + "\x1b[3~\x04", "c", 0},
      {"a bc de  " + kWordLeft + kWordLeft, "a bc de  ", 2},
      {"a bc de\x17" + kHome + "\x1bOF", "a bc ", 5},
      {"a bc de" + kWordLeft + "\x0b", "a bc ", 5},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae" + kErase + kLeft + "x", "\xc3\xa9x\xe2\x82\xac", 3},
      // Keys that do nothing.
      {"\x1b[15~\x1b[200~\x1bOP\x1bx\x1f\x1b\x1b[5~z", "z", 1},
      // A repeated line is stored once, Up stops at the oldest line, and editing a recalled line does not change the
      // history.
      {"three\rthree\r\runsent" + kUp + kUp, "state", 5},
      {"unsent" + kUp + kUp + kUp + kUp + "\x1bOB\x1bOB\x1bOB", "unsent", 6},
      {kUp + "!\r" + kUp + kUp, "state", 5},
      // The search shows the newest match; each further press of its key shows the next older one. Escape discards the
      // match. Enter and other keys accept it.
      {"x" + kSearch + "t" + kSearch + kSearch + kSearch + "\r", "two", 0},
      {"x" + kSearch + "two" + kErase + kErase + kWordLeft + "!", "!state", 1},
      {"x" + kSearch + "nothing\r", "x", 1},
      {"x" + kSearch + "two\x1b", "x", 1},
      // Completion inserts the common prefix of all choices.
      {"a gi z" + kLeft + kLeft + "\t", "a giant z", 7},
  };
  for (const auto& [typed, line, cursor] : cases) {
    const LineEditor editor = Typed(typed).editor;
    EXPECT_EQ(std::pair(editor.Line(), editor.Cursor()), std::pair(line, cursor)) << testing::PrintToString(typed);
  }
}

TEST(LineEditor, ReportsTheResultOfAKey) {
  EXPECT_EQ(Typed("\x03").last, Typing::InputEnded);
  EXPECT_EQ(Typed("a\x04").last, Typing::Continues);
  EXPECT_EQ(Typed("\x04").last, Typing::InputEnded);
  EXPECT_EQ(Typed("a\x0c").last, Typing::ClearScreen);
  EXPECT_EQ(Typed("gi\t\t").editor.Choices().size(), 2U);
}

TEST(LineEditor, ScrollsLongLines) {
  EXPECT_EQ(Typed("abcdef", 15).row, "kestrune> cdef");
  EXPECT_EQ(Typed("abcdef" + kHome, 15).row, "kestrune> abcd\x1b[4D");
  EXPECT_EQ(Typed("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 14).row, "kestrune> \xc3\xa9\xc3\xa9\xc3\xa9");
  EXPECT_EQ(Typed("abc", 1).row, "kestrune> c");
  EXPECT_EQ(Typed(kSearch + "at").row, "(search) 'at': state\x1b[3D");
  EXPECT_EQ(ChoicesText({"a", "bbb", "cc"}, 10), "a    bbb  \ncc   ");
  EXPECT_EQ(ChoicesText(std::vector<std::string>(30, "word"), 3).substr(11 * 7), "word  \n... and 18 more");
}

}  // namespace
}  // namespace kestrune

#include "standin/kestrune/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

// What a terminal sends for keys.
const std::string kUp = "\x1b[A";
const std::string kDown = "\x1bOB";
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1bOC";
const std::string kWordLeft = "\x1b[1;5D";
const std::string kWordRight = "\x1b[1;5C";
const std::string kHome = "\x1b[1~";
const std::string kEnd = "\x1bOF";
const std::string kBackspace = "\x7f";
const std::string kDelete = "\x1b[3~";
const std::string kCancel = "\x03";
const std::string kEndOfInput = "\x04";
const std::string kSearch = "\x12";
const std::string kEnter = "\r";

Completion Complete(std::string_view line) {
  if (line == "nothing") {
    return {};
  }
  return {.start = line.rfind(' ') + 1, .candidates = {"giant ", "gianthead "}};
}

// An editor at a terminal, and what the last key has led to.
struct Typist {
  LineEditor editor{Complete, {"one", "two", "state"}};
  Typing last = Typing::GoesOn;

  Typist() { editor.Begin(); }

  Typist& Type(std::string_view bytes) {
    editor.Receive(bytes);
    for (Typing next = editor.TakeKey(); next != Typing::NeedsKeys; next = editor.TakeKey()) {
      last = next;
      if (last == Typing::LineEntered) {
        editor.Begin();
      }
    }
    return *this;
  }

  // The terminal's row without the escape sequence that clears it.
  [[nodiscard]] std::string Row(std::size_t columns = 80) const { return editor.Row(columns).substr(kClearRow.size()); }
};

TEST(LineEditor, EditsAndRecallsLines) {
  const struct {
    std::string typed;
    std::string_view line;
    std::size_t cursor;
  } cases[] = {
      {"send x" + kLeft + kLeft, "send x", 4},
      {"ab" + kLeft + kLeft + kLeft, "ab", 0},
      {"ab" + kHome + kRight + kRight + kRight, "ab", 2},
      {"abc" + kLeft + kBackspace, "ac", 1},
      {"abc" + kHome + kBackspace, "abc", 0},
      {"abc" + kHome + kDelete, "bc", 0},
      {"abc" + kDelete, "abc", 3},
      {"abc" + kHome + kEndOfInput, "bc", 0},
      {"a bc  " + kWordLeft, "a bc  ", 2},
      {"a bc" + kWordLeft + kWordLeft + kWordLeft, "a bc", 0},
      {"a bc de" + kHome + kWordRight + kWordRight, "a bc de", 4},
      {"a bc de\x17", "a bc ", 5},
      {"a bc de" + kWordLeft + "\x15", "de", 0},
      {"a bc de" + kWordLeft + "\x0b", "a bc ", 5},
      {"a bc" + kHome + kEnd, "a bc", 4},
      {"a bc" + kCancel, "", 0},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae" + kBackspace + kLeft + "x", "\xc3\xa9x\xe2\x82\xac", 3},
      {"\xe0\xa0\x80" + kLeft, "\xe0\xa0\x80", 0},
      // Keys without a meaning.
      {"\x1b[15~\x1b[200~\x1bOP\x1bx\x1f\x1b\x1b[5~z", "z", 1},
      // A repeated line counts once, the oldest stays, and what is changed is kept apart from what it was.
      {"three\rthree\r\runsent" + kUp + kUp, "state", 5},
      {"unsent" + kUp + kUp + kUp + kUp, "one", 3},
      {"unsent" + kUp + kUp + kDown + kDown + kDown, "unsent", 6},
      {kUp + "!\r" + kUp + kUp, "state", 5},
      // The search shows the newest match; only Enter and other keys take it.
      {"x" + kSearch + "t" + kEnter, "state", 1},
      {"x" + kSearch + "t" + kSearch + kEnter, "two", 0},
      {"x" + kSearch + "t" + kSearch + kSearch + kSearch + kEnter, "two", 0},
      {"x" + kSearch + "two" + kBackspace + kBackspace + kLeft, "state", 0},
      {"x" + kSearch + "two" + kWordLeft + "!", "!two", 1},
      {"x" + kSearch + "nothing" + kEnter, "x", 1},
      {"x" + kSearch + "two\x1b", "x", 1},
      {"x" + kSearch + "two\x07", "x", 1},
      {"x" + kSearch + "two" + kCancel, "x", 1},
      {kSearch + kSearch + kEnter, "state", 0},
      // Completion goes as far as the choices agree.
      {"send gi\t", "send giant", 10},
      {"nothing\t", "nothing", 7},
      {"a gi z" + kLeft + kLeft + "\t", "a giant z", 7},
  };
  for (const auto& [typed, line, cursor] : cases) {
    Typist typist;
    typist.Type(typed);
    EXPECT_EQ(typist.editor.Line(), line) << testing::PrintToString(typed);
    EXPECT_EQ(typist.editor.Cursor(), cursor) << testing::PrintToString(typed);
  }
}

TEST(LineEditor, TellsWhatAKeyHasLedTo) {
  for (const std::string& key : {kEndOfInput, kCancel}) {
    Typist typist;
    EXPECT_EQ(typist.Type("a" + key).last, Typing::GoesOn);
    EXPECT_EQ(typist.Type(kBackspace + key).last, Typing::InputEnded);
  }
  EXPECT_EQ(Typist().Type("a\x0c").last, Typing::ClearScreen);
  Typist typist;
  EXPECT_TRUE(typist.Type("send gi\t").editor.Choices().empty());
  EXPECT_EQ(typist.Type("\t").editor.Choices().size(), 2U);
  EXPECT_TRUE(typist.Type("x").editor.Choices().empty());
}

TEST(LineEditor, ShowsThePartAroundTheCursor) {
  const struct {
    std::string typed;
    std::size_t columns;
    std::string_view row;
  } cases[] = {
      {"", 80, "kestrune> "},
      {"state" + kHome + kRight, 80, "kestrune> state\x1b[4D"},
      {"abcdef", 15, "kestrune> cdef"},
      {"abcdef" + kHome, 15, "kestrune> abcd\x1b[4D"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 14, "kestrune> \xc3\xa9\xc3\xa9\xc3\xa9"},
      {"abc", 1, "kestrune> c"},
      {kSearch + "at", 80, "(search) 'at': state\x1b[3D"},
      {"x" + kSearch + "nothing", 80, "(search) 'nothing': "},
  };
  for (const auto& [typed, columns, row] : cases) {
    EXPECT_EQ(Typist().Type(typed).Row(columns), row) << testing::PrintToString(typed);
  }
  EXPECT_EQ(ChoicesText({"a", "bbb", "cc"}, 10), "a    bbb  \ncc   ");
  EXPECT_EQ(ChoicesText(std::vector<std::string>(30, "word"), 3).substr(11 * 7), "word  \n... and 18 more");
}

}  // namespace
}  // namespace kestrune

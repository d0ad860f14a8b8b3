#include "standin/kestrune/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
const std::string kEraseToEnd = "\x0b";
const std::string kEraseToStart = "\x15";
const std::string kEraseWord = "\x17";

Completion Complete(std::string_view line) {
  if (line == "nothing") {
    return {};
  }
  return {.start = line.rfind(' ') + 1, .candidates = {"giant ", "gianthead "}};
}

// An editor at a terminal, and what the last key has led to.
struct Typist {
  LineEditor editor{Complete};
  Typing last = Typing::GoesOn;

  Typist() { editor.Begin(); }

  Typist& Type(std::string_view bytes) {
    editor.Receive(bytes);
    for (Typing next = editor.TakeKey(); next != Typing::NeedsKeys; next = editor.TakeKey()) {
      last = next;
    }
    return *this;
  }

  // The line with the cursor as "|".
  [[nodiscard]] std::string Shown() const {
    std::string shown = editor.Line();
    return shown.insert(editor.Cursor(), "|");
  }
};

TEST(LineEditor, EditsWhereTheCursorIs) {
  const struct {
    std::string typed;
    std::string_view shown;
  } cases[] = {
      {"send x" + kLeft + kLeft, "send| x"},
      {"ab" + kLeft + kLeft + kLeft, "|ab"},
      {"ab" + kHome + kRight + kRight + kRight, "ab|"},
      {"abc" + kLeft + kBackspace, "a|c"},
      {"abc" + kHome + kBackspace, "|abc"},
      {"abc" + kHome + kDelete, "|bc"},
      {"abc" + kDelete, "abc|"},
      {"abc" + kHome + kEndOfInput, "|bc"},
      {"a bc  " + kWordLeft, "a |bc  "},
      {"a bc" + kWordLeft + kWordLeft + kWordLeft, "|a bc"},
      {"a bc de" + kHome + kWordRight + kWordRight, "a bc| de"},
      {"a bc de" + kEraseWord, "a bc |"},
      {"a bc de" + kWordLeft + kEraseToStart, "|de"},
      {"a bc de" + kWordLeft + kEraseToEnd, "a bc |"},
      {"a bc" + kHome + kEnd, "a bc|"},
      {"a bc" + kCancel, "|"},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae" + kBackspace + kLeft + "x", "\xc3\xa9x|\xe2\x82\xac"},
      {"\xe0\xa0\x80" + kLeft, "|\xe0\xa0\x80"},
  };
  for (const auto& [typed, shown] : cases) {
    Typist typist;
    EXPECT_EQ(typist.Type(typed).Shown(), shown) << testing::PrintToString(typed);
    EXPECT_EQ(typist.last, Typing::GoesOn);
  }
}

TEST(LineEditor, PassesOverWhatMeansNothing) {
  for (const std::string bytes : {"\x1b[15~", "\x1b[200~", "\x1bOP", "\x1bx", "\x1f", "\x1b\x1b[5~"}) {
    EXPECT_EQ(Typist().Type(bytes + "z").Shown(), "z|") << testing::PrintToString(bytes);
  }
}

TEST(LineEditor, EndsTheInputOnlyAtAnEmptyLine) {
  for (const std::string& key : {kEndOfInput, kCancel}) {
    Typist typist;
    EXPECT_EQ(typist.Type("a" + key).last, Typing::GoesOn);
    EXPECT_EQ(typist.Type(kBackspace + key).last, Typing::InputEnded);
  }
}

TEST(LineEditor, BringsBackEarlierLines) {
  Typist typist;
  const auto enter = [&typist](std::string_view typed, std::string_view line) {
    typist.Type(typed).Type("\r");
    EXPECT_EQ(typist.last, Typing::LineEntered);
    EXPECT_EQ(typist.editor.Line(), line);
    typist.editor.Begin();
  };
  for (const std::string_view line : {"one", "two", "two", ""}) {
    enter(line, line);
  }
  EXPECT_EQ(typist.Type("unsent" + kUp).Shown(), "two|");
  EXPECT_EQ(typist.Type(kUp + kUp).Shown(), "one|") << "a repeated line counts once, and the oldest stays";
  EXPECT_EQ(typist.Type(kDown + kDown + kDown).Shown(), "unsent|");
  enter(kUp + "!", "two!");
  EXPECT_EQ(typist.Type(kUp + kUp).Shown(), "two|") << "what was changed is remembered apart from what it was";
}

TEST(LineEditor, CompletesAsFarAsTheChoicesAgree) {
  Typist typist;
  EXPECT_EQ(typist.Type("send gi\t").Shown(), "send giant|");
  EXPECT_TRUE(typist.editor.Choices().empty());
  EXPECT_EQ(typist.Type("\t").Shown(), "send giant|");
  EXPECT_EQ(typist.editor.Choices().size(), 2U);
  EXPECT_TRUE(typist.Type("x").editor.Choices().empty());
  EXPECT_EQ(Typist().Type("nothing\t").Shown(), "nothing|");
  EXPECT_EQ(Typist().Type("a gi z" + kLeft + kLeft + "\t").Shown(), "a giant| z");
}

TEST(PromptText, ShowsThePartAroundTheCursor) {
  const std::string before = "\r\x1b[Kkestrune> ";
  const struct {
    std::string_view line;
    std::size_t cursor;
    std::size_t columns;
    std::string shown;
  } cases[] = {
      {"", 0, 80, ""},
      {"state", 5, 80, "state"},
      {"state", 1, 80, "state\x1b[4D"},
      {"abcdef", 6, 15, "cdef"},
      {"abcdef", 0, 15, "abcd\x1b[4D"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 10, 14, "\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"abcdef", 3, 1, "c"},
  };
  for (const auto& [line, cursor, columns, shown] : cases) {
    EXPECT_EQ(PromptText(line, cursor, columns), before + shown) << line << " " << cursor;
  }
}

TEST(PromptText, PutsChoicesIntoRows) {
  EXPECT_EQ(ChoicesText({"a", "bbb", "cc"}, 10), "a    bbb  \ncc   ");
  EXPECT_EQ(ChoicesText(std::vector<std::string>(30, "word"), 3).substr(11 * 7), "word  \n... and 18 more");
}

}  // namespace
}  // namespace kestrune

#include "standin/kestrune/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

Completion Complete(std::string_view line) {
  if (line == "nothing") {
    return {};
  }
  return {.start = line.rfind(' ') + 1, .candidates = {"giant ", "gianthead "}};
}

// An editor and what its last key has led to.
struct Typist {
  LineEditor editor{Complete};
  Typing last = Typing::GoesOn;

  Typist() { editor.Begin(); }

  Typist& Type(std::string_view text) {
    for (const char character : text) {
      last = editor.Press({.name = KeyName::Text, .text = std::string(1, character)});
    }
    return *this;
  }

  Typist& Press(KeyName name) {
    last = editor.Press({.name = name});
    return *this;
  }

  void Enter(std::string_view line) {
    Type(line).Press(KeyName::Enter);
    EXPECT_EQ(last, Typing::LineEntered);
    EXPECT_EQ(editor.Line(), line);
    editor.Begin();
  }

  // The line with the cursor as "|".
  [[nodiscard]] std::string Shown() const {
    std::string shown = editor.Line();
    return shown.insert(editor.Cursor(), "|");
  }
};

TEST(LineEditor, EditsWhereTheCursorIs) {
  using enum KeyName;
  const struct {
    std::string_view typed;
    std::vector<KeyName> keys;
    std::string_view shown;
  } cases[] = {
      {"send x", {Left, Left}, "send| x"},
      {"ab", {Left, Left, Left}, "|ab"},
      {"ab", {Home, Right, Right, Right}, "ab|"},
      {"abc", {Left, Backspace}, "a|c"},
      {"abc", {Home, Backspace}, "|abc"},
      {"abc", {Home, Delete}, "|bc"},
      {"abc", {Delete}, "abc|"},
      {"abc", {Home, EndOfInput}, "|bc"},
      {"a bc  ", {WordLeft}, "a |bc  "},
      {"a bc", {WordLeft, WordLeft, WordLeft}, "|a bc"},
      {"a bc de", {Home, WordRight, WordRight}, "a bc| de"},
      {"a bc de", {EraseWord}, "a bc |"},
      {"a bc de", {WordLeft, EraseToStart}, "|de"},
      {"a bc de", {WordLeft, EraseToEnd}, "a bc |"},
      {"a bc", {Home, End}, "a bc|"},
      {"a bc", {Cancel}, "|"},
  };
  for (const auto& [typed, keys, shown] : cases) {
    Typist typist;
    typist.Type(typed);
    for (const KeyName key : keys) {
      typist.Press(key);
      EXPECT_EQ(typist.last, Typing::GoesOn);
    }
    EXPECT_EQ(typist.Shown(), shown) << typed;
  }
}

TEST(LineEditor, TakesCharactersWhole) {
  Typist typist;
  typist.editor.Press({.name = KeyName::Text, .text = "\xc3\xa9"});
  typist.editor.Press({.name = KeyName::Text, .text = "\xe2\x82\xac"});
  EXPECT_EQ(typist.Press(KeyName::Left).Type("x").Shown(), "\xc3\xa9x|\xe2\x82\xac");
  EXPECT_EQ(typist.Press(KeyName::Delete).Press(KeyName::Backspace).Press(KeyName::Backspace).Shown(), "|");
}

TEST(LineEditor, EndsTheInputOnlyAtAnEmptyLine) {
  for (const KeyName key : {KeyName::EndOfInput, KeyName::Cancel}) {
    Typist typist;
    EXPECT_EQ(typist.Type("a").Press(key).last, Typing::GoesOn);
    EXPECT_EQ(typist.Press(KeyName::Backspace).Press(key).last, Typing::InputEnded);
  }
}

TEST(LineEditor, BringsBackEarlierLines) {
  using enum KeyName;
  Typist typist;
  for (const std::string_view line : {"one", "two", "two", ""}) {
    typist.Enter(line);
  }
  EXPECT_EQ(typist.Type("unsent").Press(Up).Shown(), "two|");
  EXPECT_EQ(typist.Press(Up).Press(Up).Shown(), "one|") << "a repeated line counts once, and the oldest stays";
  EXPECT_EQ(typist.Press(Down).Press(Down).Press(Down).Shown(), "unsent|");
  typist.Press(Up).Type("!").Press(Enter);
  EXPECT_EQ(typist.editor.Line(), "two!");
  typist.editor.Begin();
  EXPECT_EQ(typist.Press(Up).Press(Up).Shown(), "two|") << "what was changed is remembered apart from what it was";
}

TEST(LineEditor, CompletesAsFarAsTheChoicesAgree) {
  Typist typist;
  EXPECT_EQ(typist.Type("send gi").Press(KeyName::Tab).Shown(), "send giant|");
  EXPECT_TRUE(typist.editor.Choices().empty());
  typist.Press(KeyName::Tab);
  EXPECT_EQ(typist.Shown(), "send giant|");
  EXPECT_EQ(typist.editor.Choices().size(), 2U);
  EXPECT_TRUE(typist.Type("x").editor.Choices().empty());
  EXPECT_EQ(Typist().Type("nothing").Press(KeyName::Tab).Shown(), "nothing|");
  EXPECT_EQ(Typist().Type("a gi z").Press(KeyName::Left).Press(KeyName::Left).Press(KeyName::Tab).Shown(),
            "a giant| z");
}

}  // namespace
}  // namespace kestrune

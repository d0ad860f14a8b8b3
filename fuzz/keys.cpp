#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/cuts.h"
#include "fuzz/target.h"
#include "fuzz/utf8.h"
#include "standin/kestrune/completion.h"
#include "standin/kestrune/key_reader.h"
#include "standin/kestrune/line_editor.h"

namespace fuzz {
namespace {

using kestrune::Key;
using kestrune::KeyName;

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool IsOneCharacter(const std::string& text) {
  return IsUtf8(text) && std::ranges::count_if(text, [](char byte) { return !IsContinuation(byte); }) == 1;
}

std::vector<Key> KeysOf(const std::vector<std::string_view>& pieces) {
  kestrune::KeyReader reader;
  std::vector<Key> keys;
  for (const std::string_view piece : pieces) {
    for (Key& key : reader.Take(piece)) {
      keys.push_back(std::move(key));
    }
  }
  return keys;
}

void RequireSoundLine(const kestrune::LineEditor& editor) {
  const std::string& line = editor.Line();
  Require(IsUtf8(line), "the line is UTF-8");
  Require(editor.Cursor() <= line.size(), "the cursor stands in the line");
  Require(editor.Cursor() == line.size() || !IsContinuation(line[editor.Cursor()]),
          "the cursor stands before a character");
}

}  // namespace

void ReadKeys(std::string_view input) {
  const std::vector<Key> keys = KeysOf(CutByFirstByte(input));
  const std::vector<Key> whole = input.empty() ? keys : KeysOf({input.substr(1)});
  const auto same = [](const Key& a, const Key& b) { return a.name == b.name && a.text == b.text; };
  Require(std::ranges::equal(keys, whole, same), "the keys are the same, whatever pieces the bytes come in");

  kestrune::LineEditor editor([](std::string_view line) {
    return kestrune::CompleteLine(line, {"send", "stop", "state", "expect", "help"});
  });
  for (const Key& key : keys) {
    Require(key.name == KeyName::Text ? IsOneCharacter(key.text) : key.text.empty(), "a text key is one character");
    if (editor.Press(key) != kestrune::Typing::GoesOn) {
      RequireSoundLine(editor);
      editor.Begin();
      Require(editor.Line().empty() && editor.Cursor() == 0, "a new line is empty");
    }
    RequireSoundLine(editor);
  }
}

}  // namespace fuzz

#include "standin/kestrune/typed_lines.h"

#include <array>
#include <iterator>
#include <utility>

#include "standin/kestrune/terminal.h"

namespace kestrune {
namespace {

// The terminal hands over each key as it is pressed for as long as this lives.
struct KeyMode {
  KeyMode() { BeginKeyInput(); }
  ~KeyMode() { EndKeyInput(); }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;
};

}  // namespace

TypedLines::TypedLines(Printer& output, std::vector<std::string_view> commands)
    : printer(output),
      editor([names = std::move(commands)](std::string_view line) { return CompleteLine(line, names); }) {}

std::optional<std::string> TypedLines::Next() {
  const KeyMode mode;
  editor.Begin();
  Typing typing = TakeKeys();
  while (typing == Typing::GoesOn) {
    std::array<char, 256> bytes{};
    const std::size_t size = ReadKeys(bytes.data(), bytes.size());
    if (size == 0) {
      typing = Typing::InputEnded;
      break;
    }
    keys = reader.Take({bytes.data(), size});
    typing = TakeKeys();
  }
  printer.EndPrompt();
  if (typing == Typing::InputEnded) {
    return std::nullopt;
  }
  return editor.Line();
}

Typing TypedLines::TakeKeys() {
  Typing typing = Typing::GoesOn;
  auto key = keys.begin();
  while (key != keys.end() && typing == Typing::GoesOn) {
    typing = editor.Press(*key++);
    if (!editor.Choices().empty()) {
      printer.ShowChoices(editor.Choices());
    }
  }
  keys.erase(keys.begin(), key);
  printer.ShowPrompt(editor.Line(), editor.Cursor());
  return typing;
}

}  // namespace kestrune

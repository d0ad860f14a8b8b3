#include "standin/kestrune/prompt_text.h"

#include <algorithm>

#include "standin/kestrune/characters.h"
#include "standin/kestrune/words.h"

namespace kestrune {
namespace {

constexpr std::string_view kPrompt = "kestrune> ";
constexpr std::size_t kGap = 2;
constexpr std::size_t kMostRows = 12;

}  // namespace

std::string PromptText(std::string_view line, std::size_t cursor, std::size_t columns) {
  // A column stays free: a terminal's cursor does not stand well behind the last one.
  const std::size_t room = columns > kPrompt.size() + 2 ? columns - kPrompt.size() - 1 : 1;
  std::size_t start = 0;
  while (CountCharacters(line.substr(start, cursor - start)) > room) {
    start = CharacterAfter(line, start);
  }
  std::size_t end = start;
  for (std::size_t shown = 0; shown < room && end < line.size(); ++shown) {
    end = CharacterAfter(line, end);
  }
  std::string text = Joined({ClearRowText(), kPrompt, line.substr(start, end - start)});
  if (const std::size_t behind = CountCharacters(line.substr(cursor, end - cursor)); behind > 0) {
    text += Joined({"\x1b[", std::to_string(behind), "D"});
  }
  return text;
}

std::string_view ClearRowText() {
  return "\r\x1b[K";
}

std::string ChoicesText(const std::vector<std::string>& words, std::size_t columns) {
  std::size_t width = 1;
  for (const std::string& word : words) {
    width = std::max(width, word.size() + kGap);
  }
  const std::size_t inRow = std::max<std::size_t>(columns / width, 1);
  const std::size_t shown = std::min(words.size(), inRow * kMostRows);
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0 && i % inRow == 0) {
      text += '\n';
    }
    std::string cell = words[i];
    cell.resize(width, ' ');
    text += cell;
  }
  if (shown < words.size()) {
    text += Joined({"\n... and ", std::to_string(words.size() - shown), " more"});
  }
  return text;
}

}  // namespace kestrune

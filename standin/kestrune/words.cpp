#include "standin/kestrune/words.h"

namespace kestrune {

std::optional<std::vector<std::string>> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  bool inWord = false;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char character = line[i];
    if (!inQuotes && (character == ' ' || character == '\t' || character == '\r')) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      words.emplace_back();
    }
    inWord = true;
    if (character == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes && character == '\\' && i + 1 < line.size()) {
      character = line[++i];
    }
    words.back().push_back(character);
  }
  if (inQuotes) {
    return std::nullopt;
  }
  return words;
}

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) {
    joined += part;
  }
  return joined;
}

std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
}

}  // namespace kestrune

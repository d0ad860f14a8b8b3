// Completes a line that is being typed. All functions are pure.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct Completion {
  std::size_t start = 0;                  // index in the line of the word being completed
  std::vector<std::string> candidates{};  // each begins with the word's typed part; a complete word ends in a space
};

// The commands, and the codes of the running effects.
struct Choices {
  std::vector<std::string_view> commands;
  std::set<std::string> running{};
};

// Returns the possible completions of `line`, the text up to the cursor.
Completion CompleteLine(std::string_view line, const Choices& choices);

// Returns the longest common prefix of `candidates`.
std::string CommonBeginning(const std::vector<std::string>& candidates);

}  // namespace kestrune

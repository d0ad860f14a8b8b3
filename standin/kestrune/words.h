// Parses typed lines. All functions are pure.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "standin/kestrune/protocol.h"
#include "standin/numbers.h"

namespace kestrune {

using standin::ReadNumber;

// Splits a typed line at blanks, except inside double quotes (viewer="Ann B"), where a backslash escapes the next
// character. Returns nullopt if a quote is not closed.
std::optional<std::vector<std::string>> SplitWords(std::string_view line);

// Splits `word` at its first "=". Returns nullopt if `word` contains no "=".
std::optional<std::pair<std::string, std::string>> SplitAssignment(std::string_view word);

// A parse error, as text for the user.
struct Misuse {
  std::string problem;
};

// The keys that may follow the code of a start request.
inline constexpr std::string_view kSendKeys[] = {"duration", "quantity", "viewer", "id"};

// Parses a start request: CODE [duration=MS] [quantity=N] [viewer=NAME] [id=N]. The id is 0 if none is given.
std::variant<Request, Misuse> ReadSendWords(std::span<const std::string> words);

}  // namespace kestrune

// Parses the arguments of the `expect` command and compares events with them.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "standin/kestrune/lines.h"
#include "standin/kestrune/protocol.h"
#include "standin/kestrune/words.h"

namespace kestrune {

struct Expectation {
  bool absent = false;               // the event must not occur
  Json object{{"event", "answer"}};  // what the event must contain; an empty value also matches a missing key
  std::chrono::milliseconds within{5000};
};

// Parses the words after "expect".
std::variant<Expectation, Misuse> ReadExpectation(std::span<const std::string> words);

// Returns the words that may follow "expect"; a key ends in "=".
std::vector<std::string_view> ExpectationWords();

[[nodiscard]] bool Meets(const Event& event, const Expectation& expectation);

}  // namespace kestrune

// What a script expects to happen next.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "standin/kestrune/protocol.h"
#include "standin/kestrune/words.h"

namespace kestrune {

enum class Subject { Connected, Disconnected, Answer, State, Echo };

struct Expectation {
  Subject subject = Subject::Answer;
  bool absent = false;                 // it must not happen
  std::optional<std::uint32_t> id;     // of the request that it belongs to
  std::optional<std::int32_t> status;  // the rest as in the event; what is empty may be anything
  std::optional<std::int32_t> state;
  std::optional<std::string> message;
  std::optional<std::int32_t> timeRemaining;
  std::chrono::milliseconds within{5000};
};

// Reads the words after "expect".
std::variant<Expectation, Misuse> ReadExpectation(std::span<const std::string> words);

// The words that "expect" understands; a key ends in "=".
std::vector<std::string_view> ExpectationWords();

[[nodiscard]] bool Meets(const Event& event, const Expectation& expectation);

}  // namespace kestrune

// A start request as it is typed: CODE [duration=MS] [quantity=N] [viewer=NAME] [id=N].
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "standin/kestrune/protocol.h"

namespace kestrune {

// What is wrong with the words, told to the person who typed them.
struct Misuse {
  std::string problem;
};

// The keys that may follow a code.
std::span<const std::string_view> SendKeys();

// Reads the words after "send". The id stays 0 when none is given.
std::variant<Request, Misuse> ReadSendWords(std::span<const std::string> words);

}  // namespace kestrune

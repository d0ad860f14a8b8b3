// What is shown of requests, events and codes: an object for programs, a line for people. All functions are pure.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

using Json = nlohmann::ordered_json;

// ASCII only, so that the reader's encoding does not matter. Bytes that are not UTF-8 are replaced.
std::string JsonText(const Json& json);

// `text` with control characters, and bytes that are not UTF-8, written as \xNN.
std::string Printable(std::string_view text);

// By the number that a terminal's escape sequence takes.
enum class Colour { Plain = 0, Faint = 2, Red = 31, Green = 32, Yellow = 33, Blue = 34 };

// `text` between the escape sequences of the colour.
std::string Painted(std::string_view text, Colour colour);

struct Line {
  Json json;
  std::string text;  // without the final line end; may have several lines
  Colour colour = Colour::Plain;
};

Line LineOf(const Request& request);

// `code` is the code of the request that the event belongs to; empty when there is none. Green: success or still
// running; yellow: waiting; red: failed.
Line LineOf(const Event& event, std::string_view code);

Line LineOf(const CodeEntry& entry);

// The same object, with everything about the code and an example of its use.
Line HelpOf(const CodeEntry& entry);

// docs/effects.md: the codes in Markdown tables.
std::string CodesAsMarkdown(std::span<const CodeEntry> entries);

}  // namespace kestrune

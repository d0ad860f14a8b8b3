// Formats requests, events and codes: as JSON objects for programs and as text for people. All functions are pure.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

using Json = nlohmann::ordered_json;

// Returns `json` in ASCII, so that the reader's encoding does not matter. Bytes that are not UTF-8 are replaced.
std::string JsonText(const Json& json);

// Returns `text` with control characters written as \xNN. If it is not UTF-8, also escapes all bytes above 7F.
std::string Printable(std::string_view text);

// The values are the numbers in the terminal's escape sequences.
enum class Colour { Plain = 0, Faint = 2, Red = 31, Green = 32, Yellow = 33, Blue = 34 };

// Returns `text` between the escape sequences that turn the colour on and off; `Plain` adds none.
std::string Painted(std::string_view text, Colour colour);

struct Line {
  Json json;
  std::string text;  // without the final newline; may have several lines
  Colour colour = Colour::Plain;
};

Line LineOf(const Request& request);

// `code` is the code of the request that the event belongs to; empty if it belongs to no request. The line is green for
// Connected, Success, Resumed and Finished, yellow for NotApplied and Paused, blue for states and echoes, and red for
// all other events.
Line LineOf(const Event& event, std::string_view code);

Line LineOf(const CodeEntry& entry);

// Like `LineOf`, but the text explains everything about the code and shows an example.
Line HelpOf(const CodeEntry& entry);

// Returns the text of docs/effects.md: the codes in Markdown tables.
std::string CodesAsMarkdown(std::span<const CodeEntry> entries);

}  // namespace kestrune

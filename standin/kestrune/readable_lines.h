// What people read about requests and events, without the line's end. All functions are pure.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

// `text` with control characters, and bytes that are no UTF-8, written as \xNN.
std::string Printable(std::string_view text);

std::string RequestLine(const Request& request);

// Two lines when the code takes arguments.
std::string CodeLine(const CodeEntry& entry);

// Everything about a code, a line each, and an example of its use.
std::string CodeHelp(const CodeEntry& entry);

// `code` is the code of the request that the event belongs to; empty when there is none.
std::string EventLine(const Event& event, std::string_view code);

// docs/effects.md: the codes in Markdown tables.
std::string CodesAsMarkdown(std::span<const CodeEntry> entries);

// By the number that a terminal's escape sequence takes.
enum class Colour { Plain = 0, Faint = 2, Red = 31, Green = 32, Yellow = 33, Blue = 34 };

// `line` between the escape sequences of the colour.
std::string Painted(std::string_view line, Colour colour);

// Green for what went well or goes on, yellow for what has to wait, red for what failed.
Colour ColourOf(const Event& event);

}  // namespace kestrune

// What people read about requests and events, without the line's end. All functions are pure.
#pragma once

#include <string>
#include <string_view>

#include "standin/kestrune/code_entry.h"
#include "standin/kestrune/events.h"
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

}  // namespace kestrune

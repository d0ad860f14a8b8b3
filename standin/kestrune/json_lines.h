// What programs read about requests and events, and what they ask for: one JSON object each, in ASCII. All functions
// are pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "standin/kestrune/code_entry.h"
#include "standin/kestrune/events.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

std::string ListeningJson(std::uint16_t port);
std::string PanelJson(std::string_view address);
std::string RequestJson(const Request& request);
std::string BytesJson(std::string_view text);
std::string ExpectationJson(std::string_view words, bool met);
std::string ProblemJson(std::string_view problem);
std::string CodeJson(const CodeEntry& entry);

// What became of a command; `problem` is empty when it went through.
std::string ResultJson(std::string_view problem);

// The "line" of a command given as JSON; empty when there is none.
std::optional<std::string> ReadCommandJson(std::string_view text);

// `code` is the code of the request that the event belongs to; empty when there is none.
std::string EventJson(const Event& event, std::string_view code);

}  // namespace kestrune

// What programs read about requests and events: one JSON object each. All functions are pure.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "standin/kestrune/effect_codes.h"
#include "standin/kestrune/protocol.h"

namespace kestrune {

using Json = nlohmann::ordered_json;

// In ASCII, so that no reader has to agree on an encoding; bytes that are no UTF-8 are replaced.
std::string JsonText(const Json& json);

Json RequestJson(const Request& request);
Json CodeJson(const CodeEntry& entry);

// `code` is the code of the request that the event belongs to; empty when there is none.
Json EventJson(const Event& event, std::string_view code);

}  // namespace kestrune

// Who may use the panel: the page itself, opened on this machine. Other pages that a browser shows may not, whatever
// name they give this machine. All functions are pure.
#pragma once

#include <cstdint>
#include <optional>

#include "standin/kestrune/http_message.h"

namespace kestrune {

// The reply that refuses the request; empty when it may go on. `port` is the panel's.
std::optional<HttpReply> RefuseStranger(const HttpRequest& request, std::uint16_t port);

}  // namespace kestrune

// What can happen on the link to the bridge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kestrune {

struct Connected {};

struct Disconnected {
  std::string reason;
};

// What became of a request, or of the timed effect that it started.
struct Answer {
  std::uint32_t id;
  std::int32_t status;
  std::string message;                        // may be empty
  std::optional<std::int32_t> timeRemaining;  // milliseconds
};

struct StateUpdate {
  std::uint32_t requestId;  // 0 when the bridge reports by itself
  std::int32_t state;
};

struct EchoReply {
  std::uint32_t id;
};

// A message that is none of the above.
struct Unreadable {
  std::string text;
};

using Event = std::variant<Connected, Disconnected, Answer, StateUpdate, EchoReply, Unreadable>;

}  // namespace kestrune

// The app's side of the wire protocol: the requests it sends and the messages it understands. All functions are pure.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune {

inline constexpr std::uint32_t kHighestId = 2147483647;

inline constexpr std::int32_t kStart = 1;
inline constexpr std::int32_t kStop = 2;
inline constexpr std::int32_t kEcho = 240;
inline constexpr std::int32_t kState = 253;

inline constexpr std::int32_t kUnknown = 0;
inline constexpr std::int32_t kLoading = -6;

inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kFailure = 1;
inline constexpr std::int32_t kNotApplied = 3;
inline constexpr std::int32_t kPaused = 6;
inline constexpr std::int32_t kResumed = 7;
inline constexpr std::int32_t kFinished = 8;

struct Request {
  std::uint32_t id = 0;  // 1 to kHighestId; 0: none
  std::int32_t type = kStart;
  std::string code{};                      // left out when empty
  std::optional<std::int32_t> duration{};  // milliseconds
  std::optional<std::int32_t> quantity{};
  std::string viewer{};  // left out when empty
};

// Returns the request as JSON, without the 0 byte that ends it on the wire. Bytes that are not UTF-8 are replaced.
std::string RequestText(const Request& request);

// The events on the connection to the bridge:

struct Connected {};

struct Disconnected {
  std::string reason;
};

// A report about a request, or about the timed effect that it started.
struct Answer {
  std::uint32_t id;
  std::int32_t status;
  std::string message;                        // may be empty
  std::optional<std::int32_t> timeRemaining;  // milliseconds
};

struct StateUpdate {
  std::uint32_t requestId;  // id of the request for the state; 0 if there was none or its id was 0
  std::int32_t state;
};

struct EchoReply {
  std::uint32_t id;
};

// A message that is not understood.
struct Unreadable {
  std::string text;
};

using Event = std::variant<Connected, Disconnected, Answer, StateUpdate, EchoReply, Unreadable>;

// Parses one message from the bridge. `text` does not include the 0 byte.
Event ReadMessage(std::string_view text);

struct NamedNumber {
  std::int32_t number;
  std::string_view name;
};

inline constexpr NamedNumber kStatuses[] = {
    {kSuccess, "Success"}, {kFailure, "Failure"}, {kNotApplied, "NotApplied"},
    {kPaused, "Paused"},   {kResumed, "Resumed"}, {kFinished, "Finished"},
};

inline constexpr NamedNumber kStates[] = {
    {kUnknown, "Unknown"}, {1, "Ready"}, {kLoading, "Loading"}, {-9, "SafeArea"}, {-12, "Dead"}, {-13, "Resting"},
};

// Returns the name of `number`, or the number in decimal if it has no name.
std::string NameOf(std::span<const NamedNumber> names, std::int32_t number);

// Parses a name or a decimal number. Returns nullopt for anything else.
std::optional<std::int32_t> NumberOf(std::span<const NamedNumber> names, std::string_view text);

}  // namespace kestrune

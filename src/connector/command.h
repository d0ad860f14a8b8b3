// One effect request, and the numbers that answer it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Made by the receive task, shared by reference counting, never changed once it is queued. Its texts have a 0 byte
// behind them and lie in the command's own memory, so that one allocation makes it: therefore it can't be copied.
struct Command {
  Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  std::uint32_t id = 0;           // 0 to 2147483647
  std::string_view code;          // effect code; "stopall" for a stop request without one
  std::string_view viewer;        // name of the viewer who asked; may be empty
  std::string_view parameters;    // first request parameter; empty when none
  std::int32_t type = 0;          // 0 or 1: start, 2: stop
  std::int64_t receivedAtMs = 0;  // Connector::ElapsedMs when it was queued
  std::int32_t duration = 0;      // milliseconds, as sent; 0 when none was readable
  std::int32_t quantity = 1;      // at least 1
};

// A text where it stands in a message.
struct RawText {
  std::string_view bytes;
  std::size_t readable = 0;  // bytes from its start to the message's end, for a faster copy; 0 when not known
  bool hasEscapes = false;   // then each backslash is dropped before the byte it escapes
};

// Writes `bytes` without their escapes to `to`, which has room for them all; returns where they end. Any thread.
char* Unescape(std::string_view bytes, char* to) noexcept;

// A command with these texts without their escapes, its numbers unset. Throws std::bad_alloc. Any thread.
[[nodiscard]] std::shared_ptr<Command> MakeCommand(const RawText& code, const RawText& viewer,
                                                   const RawText& parameters);

inline constexpr std::int32_t kStopRequest = 2;

// The "status" numbers of responses.
enum class EffectStatus : std::int32_t {
  Success = 0,
  Failure = 1,
  NotApplied = 3,
  Paused = 6,
  Resumed = 7,
  Finished = 8,
};

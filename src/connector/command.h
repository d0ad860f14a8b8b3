// An effect request, and the status numbers of its answers.
#pragma once

#include <cstdint>
#include <string>

// Created by the receive task. Never changes once it is queued, so threads can share it.
struct Command {
  std::uint32_t id = 0;           // 0 to 2147483647
  std::string code;               // effect code; "stopall" if a stop request has none
  std::string viewer;             // name of the viewer who asked; may be empty
  std::string parameters;         // first parameter, or else the colour in a "colorstore" code; empty if none
  std::int32_t type = 0;          // 0 or 1: start, 2: stop
  std::int64_t receivedAtMs = 0;  // Connector::ElapsedMs when the command was queued
  std::int32_t duration = 0;      // milliseconds, as sent; 0 if missing or not a 32-bit integer
  std::int32_t quantity = 1;      // at least 1
};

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

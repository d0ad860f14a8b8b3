// The system's clocks. Most unit tests link fakes instead (tests/fakes/clock.*).
#pragma once

#include <cstdint>

namespace platform {

inline constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

// Nanoseconds on a steady clock with an arbitrary start. Never goes back. Any thread.
std::int64_t SteadyNanoseconds() noexcept;

// Milliseconds since the system started. Any thread.
std::uint64_t TickMilliseconds() noexcept;

struct LocalTime {
  unsigned year;    // four digits
  unsigned month;   // 1 to 12
  unsigned day;     // 1 to 31
  unsigned hour;    // 0 to 23
  unsigned minute;  // 0 to 59
  unsigned second;  // 0 to 60
};

// Wall-clock seconds since some fixed time. A cheap way to detect a new second before calling LocalTimeNow. Any thread.
std::int64_t WallSeconds() noexcept;

// The local wall-clock time; all zero on failure. Any thread.
LocalTime LocalTimeNow() noexcept;

// Returns once at least `milliseconds` have passed. Any thread.
void SleepMilliseconds(unsigned milliseconds) noexcept;

}  // namespace platform

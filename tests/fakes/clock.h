// A clock that only the test moves. Linked in place of platform/*/clock.cpp. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace fake_clock {

inline std::atomic<std::int64_t> now = 1'000'000'000'000;  // nanoseconds; for both the steady clock and the tick count
inline std::atomic<unsigned> lastSleepMs = 0;              // duration of the last sleep; sleeps return at once
inline std::atomic<unsigned> localSecond = 9;              // seconds of the local time, which is 2024-02-29 23:05

void Advance(std::int64_t milliseconds);

}  // namespace fake_clock

// A clock that only a test moves. Linked instead of the backend's. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace fake_clock {

inline std::atomic<std::int64_t> now = 1'000'000'000'000;  // nanoseconds; for both clocks
inline std::atomic<unsigned> lastSleepMs = 0;              // sleeping takes no time
inline std::atomic<unsigned> localSecond = 9;              // local time is 2024-02-29 23:05 and this second

// Not inline, so that the linker takes this clock.
void Advance(std::int64_t milliseconds);
void Set(std::int64_t nanoseconds);

}  // namespace fake_clock

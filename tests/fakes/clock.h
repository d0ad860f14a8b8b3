// A clock that only a test moves. Linked instead of the backend's. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace fake_clock {

inline std::atomic<std::int64_t> now = 1'000'000'000'000;  // nanoseconds, of both clocks
inline std::atomic<unsigned> lastSleepMs = 0;              // sleeping takes no time
inline std::atomic<unsigned> localSecond = 9;              // the local time is 2024-02-29 23:05 and this second

// Not inline: they make the linker take this clock.
void Advance(std::int64_t milliseconds);
void Set(std::int64_t nanoseconds);

}  // namespace fake_clock

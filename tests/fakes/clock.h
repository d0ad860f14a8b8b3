// A clock that stands still until a test moves it. Linked in place of the backend's clock.
#pragma once

#include <cstdint>

namespace fake_clock {

// Move both clocks on by this many milliseconds; put them at a steady time in nanoseconds. Sleeping takes no time. Any
// thread.
void Advance(std::int64_t milliseconds);
void Set(std::int64_t nanoseconds);

// How long the last sleep was to be. Any thread.
unsigned LastSleepMs();

// The local time is 2024-02-29 23:05 and this second; 9 at first. Any thread.
void SetLocalSecond(unsigned second);

}  // namespace fake_clock

// A clock that stands still until a test moves it. Linked in place of the backend's clock.
#pragma once

#include <cstdint>

namespace fake_clock {

// Moves both clocks on by this many milliseconds and lets every sleeper whose time has come return; returns at once.
// Any thread.
void Advance(std::int64_t milliseconds);

// Waits until at least `sleepers` threads are asleep in SleepMilliseconds. Any thread.
void AwaitSleepers(int sleepers);

// The local time is 2024-02-29 23:05 and this second; 9 at first.
void SetLocalSecond(unsigned second);

}  // namespace fake_clock

// The bridge's threads, one at a time and always in the same order, on a clock that stands still: a run makes the same
// calls every time. A thread's turn lasts until it sleeps, waits for bytes, waits for another thread, or ends.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace turns {

// Lets every thread that can go on have its turn, the oldest first, until all of them wait. The program's own thread,
// which has no turn itself.
void RunUntilStill();

// Moves the clock on, and lets the sleepers whose time has come have one turn each, with all that follows from it.
void Advance(std::int64_t milliseconds);

// Threads that have not ended.
int Living();

// Start a thread that waits for its turn; wait for one to end. As the system's calls, for threads of the bridge.
int Start(pthread_t* thread, const pthread_attr_t* attributes, void* (*procedure)(void*), void* argument);
int Join(pthread_t thread, void** result);

// Ends this thread's turn until `descriptor` has bytes or its end.
void AwaitBytes(int descriptor);

}  // namespace turns

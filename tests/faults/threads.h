// Runs the bridge's threads step by step on one thread, so that every run makes the same calls in the same order. Uses
// the fake clock.
#pragma once

#include <cstdint>

namespace threads {

// Runs rounds of one step per task, until a round receives no bytes and no task starts or ends.
void RunUntilStill();

// Moves the clock and runs one pass of the worker, if it has started. Calls RunUntilStill before and after.
void Pass(std::int64_t milliseconds);

// Number of threads that have started and not ended.
int Living();

}  // namespace threads

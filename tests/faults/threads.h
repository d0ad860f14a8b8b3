// The bridge's threads, played by the program's own: a task makes a step when its turn comes, so every run makes the
// same calls. On the fake clock.
#pragma once

#include <cstdint>

namespace threads {

// Lets the tasks make steps until all of them wait for bytes.
void RunUntilStill();

// Moves the clock and makes the worker run one pass.
void Pass(std::int64_t milliseconds);

// Number of threads that have started and not ended.
int Living();

}  // namespace threads

// Runs the bridge's threads step by step on one thread, so that every run makes the same calls in the same order.
#pragma once

namespace threads {

// Runs rounds of one step per task, until a round receives no bytes and no task starts or ends.
void RunTasks();

// Runs one pass of the worker, if it has started.
void RunWorker();

// Number of threads that have started and not ended.
int Living();

}  // namespace threads

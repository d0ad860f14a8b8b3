// The connector's tasks. Single-threaded tests link their own definitions instead (tests/fakes/one_thread.*).
#pragma once

#include <functional>
#include <future>

// Starts a thread that repeats `step` until it returns false or throws. The future is ready once the thread has ended;
// destroying it waits for that. Throws std::system_error when the system can't start a thread. Any thread.
[[nodiscard]] std::future<void> StartRepeating(std::function<bool()> step);

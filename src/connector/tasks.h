// Starts the connector's tasks. Single-threaded tests link their own definition instead (tests/fakes/one_thread.*).
#pragma once

#include <functional>
#include <future>

// Starts a thread that repeats `step` until it returns false or throws. The future becomes ready when the thread ends;
// destroying the future waits for that. Throws std::system_error if the thread can't be started. May throw
// std::bad_alloc. Any thread.
[[nodiscard]] std::future<void> StartRepeating(std::function<bool()> step);

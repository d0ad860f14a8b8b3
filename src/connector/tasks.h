// The connector's tasks. Tests of one thread link ones of their own in place of these (tests/fakes/one_thread.*).
#pragma once

#include <functional>
#include <future>

// Starts a thread that makes `step` again and again until it returns false or throws. What comes back is ready once the
// thread has ended; destroying it waits for that. Throws std::system_error when the system has no thread to give. Any
// thread.
[[nodiscard]] std::future<void> StartRepeating(std::function<bool()> step);

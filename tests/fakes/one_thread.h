// The connector's tasks in a program with one thread: a task makes a step when it is told to. Linked in place of
// connector/tasks.cpp.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <vector>

namespace one_thread {

// While set, the system has no thread to give.
inline bool outOfThreads = false;
std::system_error OutOfThreads();

class Task {
 public:
  explicit Task(std::function<bool()> toRepeat) : step(std::move(toRepeat)) {}

  // Makes a step, which must be one that need not wait. False when the task has ended by it.
  bool Step();
  std::future<void> Ended() { return ended.get_future(); }

 private:
  std::function<bool()> step;
  std::promise<void> ended;
};

// The tasks started since the last ask, in order.
std::vector<std::shared_ptr<Task>> TakeStarted();

}  // namespace one_thread

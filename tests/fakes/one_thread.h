// The connector's tasks without threads: the test runs each step. Linked in place of connector/tasks.cpp.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace one_thread {

class Task {
 public:
  explicit Task(std::function<bool()> toRepeat) : step(std::move(toRepeat)) {}

  // Runs one step. Returns false if it was the last one. The task's thread ends when the Task is destroyed.
  bool Step() { return step(); }
  std::future<void> Ended() { return ended.get_future(); }

 private:
  std::function<bool()> step;
  std::promise<void> ended;
};

inline std::vector<std::shared_ptr<Task>> started;  // the started tasks that the test has not yet taken

}  // namespace one_thread

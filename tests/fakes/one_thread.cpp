#include "tests/fakes/one_thread.h"

#include <utility>

#include "connector/tasks.h"

namespace {

std::vector<std::shared_ptr<one_thread::Task>> started;

}  // namespace

namespace one_thread {

bool Task::Step() {
  if (step()) {
    return true;
  }
  ended.set_value();
  return false;
}

std::vector<std::shared_ptr<Task>> TakeStarted() {
  return std::exchange(started, {});
}

}  // namespace one_thread

std::future<void> StartRepeating(std::function<bool()> step) {
  started.push_back(std::make_shared<one_thread::Task>(std::move(step)));
  return started.back()->Ended();
}

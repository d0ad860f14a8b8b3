#include "tests/fakes/one_thread.h"

#include <utility>

#include "connector/tasks.h"

namespace {

std::vector<std::shared_ptr<one_thread::Task>> started;

}  // namespace

namespace one_thread {

std::system_error OutOfThreads() {
  return std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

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
  if (one_thread::outOfThreads) {
    throw one_thread::OutOfThreads();
  }
  started.push_back(std::make_shared<one_thread::Task>(std::move(step)));
  return started.back()->Ended();
}

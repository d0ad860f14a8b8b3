#include "tests/simulation/one_thread.h"

#include <utility>

#include "connector/tasks.h"
#include "platform/clock.h"

namespace {

struct State {
  std::int64_t now = 1'000'000'000'000;
  std::vector<std::shared_ptr<one_thread::Task>> started;
};

State theState;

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
  return std::exchange(theState.started, {});
}

void SetClock(std::int64_t nanoseconds) {
  theState.now = nanoseconds;
}

}  // namespace one_thread

std::future<void> StartRepeating(std::function<bool()> step) {
  theState.started.push_back(std::make_shared<one_thread::Task>(std::move(step)));
  return theState.started.back()->Ended();
}

namespace platform {

std::int64_t SteadyNanoseconds() noexcept {
  return theState.now;
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(theState.now / 1'000'000);
}

std::int64_t WallSeconds() noexcept {
  return 0;
}

LocalTime LocalTimeNow() noexcept {
  return {2024, 2, 29, 23, 5, 9};
}

void SleepMilliseconds(unsigned) noexcept {}

}  // namespace platform

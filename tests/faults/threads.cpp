#include "tests/faults/threads.h"

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "bridge/main_loop.h"
#include "connector/tasks.h"
#include "tests/fakes/clock.h"
#include "tests/fakes/one_thread.h"
#include "tests/faults/calls.h"

namespace {

using one_thread::Task;

std::vector<std::shared_ptr<Task>> tasks;
bool hasWorker = false;

bool Step(Task& task) {
  calls::isTheBridge = true;
  bool isLiving = false;
  try {
    isLiving = task.Step();
  } catch (const std::exception&) {  // an exception ends the task, as it ends a real thread of the connector
  }
  calls::isTheBridge = false;
  return isLiving;
}

}  // namespace

namespace threads {

void RunUntilStill() {
  for (bool isStill = false; !isStill;) {
    const long received = calls::received;
    const std::vector<std::shared_ptr<Task>> before = tasks;
    for (const std::shared_ptr<Task>& task : before) {
      if (!Step(*task)) {
        std::erase(tasks, task);
      }
    }
    isStill = calls::received == received && tasks == before;
  }
}

void Pass(std::int64_t milliseconds) {
  RunUntilStill();
  fake_clock::Advance(milliseconds);
  if (hasWorker) {
    calls::isTheBridge = true;
    RunPass();
    calls::isTheBridge = false;
  }
  RunUntilStill();
}

int Living() {
  return static_cast<int>(tasks.size()) + (hasWorker ? 1 : 0);
}

}  // namespace threads

// Linked in place of connector/tasks.cpp.
std::future<void> StartRepeating(std::function<bool()> step) {
  if (calls::Fails("thread")) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  tasks.push_back(std::make_shared<Task>(std::move(step)));
  return tasks.back()->Ended();
}

// The linker replaces platform::StartDetached with this wrapper.
extern "C" bool __wrap__ZN8platform13StartDetachedEPFvvE(void (*)()) noexcept {
  hasWorker = !calls::Fails("thread");
  return hasWorker;
}

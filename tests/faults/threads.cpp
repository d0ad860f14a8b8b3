#include "tests/faults/threads.h"

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "bridge/main_loop.h"
#include "connector/tasks.h"
#include "tests/fakes/one_thread.h"
#include "tests/faults/calls.h"

namespace {

std::vector<std::shared_ptr<one_thread::Task>> tasks;
bool hasWorker = false;

// Returns false if the task has ended. An exception ends it, as it ends a real thread of the connector.
bool Step(one_thread::Task& task) {
  bool continues = false;
  calls::AsTheBridge([&] {
    try {
      continues = task.Step();
    } catch (...) {
    }
  });
  return continues;
}

}  // namespace

namespace threads {

void RunTasks() {
  for (bool isStill = false; !isStill;) {
    const long received = calls::received;
    const std::vector<std::shared_ptr<one_thread::Task>> before = tasks;
    for (const std::shared_ptr<one_thread::Task>& task : before) {
      if (!Step(*task)) {
        std::erase(tasks, task);
      }
    }
    isStill = calls::received == received && tasks == before;
  }
}

void RunWorker() {
  if (hasWorker) {
    calls::AsTheBridge(RunPass);
  }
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
  calls::Record("thread", "task");
  tasks.push_back(std::make_shared<one_thread::Task>(std::move(step)));
  return tasks.back()->Ended();
}

// The linker replaces platform::StartDetached with this wrapper.
extern "C" bool __wrap__ZN8platform13StartDetachedEPFvvE(void (*)()) noexcept {
  hasWorker = !calls::Fails("thread");
  if (hasWorker) {
    calls::Record("thread", "worker");
  }
  return hasWorker;
}

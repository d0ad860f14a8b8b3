#include "tests/fakes/one_thread.h"

#include "connector/tasks.h"

std::future<void> StartRepeating(std::function<bool()> step) {
  one_thread::started.push_back(std::make_shared<one_thread::Task>(std::move(step)));
  return one_thread::started.back()->Ended();
}

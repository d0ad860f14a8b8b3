#include "connector/tasks.h"

#include <utility>

std::future<void> StartRepeating(std::function<bool()> step) {
  return std::async(std::launch::async, [step = std::move(step)] {
    while (step()) {
    }
  });
}

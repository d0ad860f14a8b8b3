// Events that no command has taken yet.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "standin/kestrune/protocol.h"

namespace kestrune {

// Any thread may add; only one thread at a time may wait.
class Journal {
 public:
  void Add(Event event);

  // Waits for an event that `matches`, removes it and returns it; empty after `patience`. Also drops the earlier events
  // of its subject (the connection, the state, the answers to one request), so that an older event never matches later.
  std::optional<Event> Await(const std::function<bool(const Event&)>& matches, std::chrono::milliseconds patience);

  // The last events that no command took, at most 5.
  std::vector<Event> Untaken();

 private:
  std::mutex lock;
  std::condition_variable added;
  std::deque<Event> events;
};

}  // namespace kestrune

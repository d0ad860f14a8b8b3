// The events that nobody has waited for yet.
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

// Any thread may add; one at a time may wait.
class Journal {
 public:
  void Add(Event event);

  // Waits until an event is there that `matches`, takes it out and returns it; empty when `patience` has passed first.
  // With it go the earlier events about the same thing (the connection, the state, the answers to one request): a wait
  // for what has come later is never met by what came before.
  std::optional<Event> Await(const std::function<bool(const Event&)>& matches, std::chrono::milliseconds patience);

  // The last events, at most 5, that nobody has taken.
  std::vector<Event> Untaken();

 private:
  std::mutex lock;
  std::condition_variable added;
  std::deque<Event> events;
};

}  // namespace kestrune

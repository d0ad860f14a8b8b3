// A queue of received events, which commands wait for.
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

// Any thread may call `Add` and `Remaining`, but only one thread at a time may call `Await`.
class Journal {
 public:
  void Add(Event event);

  // Waits for an event for which `matches` returns true, removes it and returns it. Also drops earlier events of the
  // same kind, so that they can't match later. Connections and disconnections are one kind; answers are of one kind
  // only if they have the same id. Returns nullopt and drops nothing if no event matches within `patience`.
  std::optional<Event> Await(const std::function<bool(const Event&)>& matches, std::chrono::milliseconds patience);

  // Returns the newest events in the queue, at most 5, oldest first.
  std::vector<Event> Remaining();

 private:
  std::mutex lock;
  std::condition_variable added;
  std::deque<Event> events;
};

}  // namespace kestrune

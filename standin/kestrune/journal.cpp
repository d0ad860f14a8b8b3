#include "standin/kestrune/journal.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestrune {
namespace {

// Limits the memory used if no command ever waits for an event.
constexpr std::size_t kMaxKept = 10000;

bool AboutTheConnection(const Event& event) {
  return std::holds_alternative<Connected>(event) || std::holds_alternative<Disconnected>(event);
}

bool HaveSameSubject(const Event& a, const Event& b) {
  if (AboutTheConnection(a)) {
    return AboutTheConnection(b);
  }
  if (a.index() != b.index()) {
    return false;
  }
  const auto* answer = std::get_if<Answer>(&a);
  return answer == nullptr || answer->id == std::get<Answer>(b).id;
}

}  // namespace

void Journal::Add(Event event) {
  {
    const std::lock_guard guard(lock);
    if (events.size() == kMaxKept) {
      events.pop_front();
    }
    events.push_back(std::move(event));
  }
  added.notify_all();
}

std::optional<Event> Journal::Await(const std::function<bool(const Event&)>& matches,
                                    std::chrono::milliseconds patience) {
  std::unique_lock guard(lock);
  std::optional<Event> taken;
  added.wait_for(guard, patience, [&] {
    const auto found = std::find_if(events.begin(), events.end(), matches);
    if (found == events.end()) {
      return false;
    }
    taken = std::move(*found);
    const auto later = events.erase(found);
    const auto outdated =
        std::remove_if(events.begin(), later, [&](const Event& event) { return HaveSameSubject(*taken, event); });
    events.erase(outdated, later);
    return true;
  });
  return taken;
}

std::vector<Event> Journal::Remaining() {
  constexpr std::ptrdiff_t kMost = 5;
  const std::lock_guard guard(lock);
  return {std::max(events.begin(), events.end() - kMost), events.end()};
}

}  // namespace kestrune

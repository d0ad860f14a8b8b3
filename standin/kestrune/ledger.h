// The requests sent to the bridge, and the timed effects that they started.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/kestrune/protocol.h"

namespace kestrune {

struct RunningEffect {
  std::uint32_t id;
  std::string code;
  std::optional<std::chrono::milliseconds> left;  // empty: the effect has no end
  bool paused;
};

// Any thread.
class Ledger {
 public:
  using Clock = std::chrono::steady_clock;

  void NoteSent(const Request& request);
  void NoteEvent(const Event& event, Clock::time_point now = Clock::now());

  // The code last sent with this id; empty when there was none.
  [[nodiscard]] std::string CodeOf(std::uint32_t id) const;

  // The code of the request that the event answers; empty when there is none.
  [[nodiscard]] std::string CodeOf(const Event& event) const;

  // The latest id with which `code` was sent; 0 when it was not.
  [[nodiscard]] std::uint32_t LatestOf(std::string_view code) const;

  // By id. While the bridge is away, timed effects continue by the clock, as they do in the bridge.
  [[nodiscard]] std::vector<RunningEffect> Running(Clock::time_point now = Clock::now()) const;

 private:
  struct Entry {
    RunningEffect effect;  // as last reported
    Clock::time_point since;
  };

  void TakeAnswer(const Answer& answer, Clock::time_point now);

  mutable std::mutex lock;
  std::map<std::uint32_t, Request> requests;  // the last one of each id
  std::map<std::uint32_t, Entry> entries;     // of effects that run, by id
  bool stateIsKnown = false;                  // since the bridge connected
};

}  // namespace kestrune

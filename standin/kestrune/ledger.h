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

  // Returns the code of the last request with this id; empty if the id is unknown.
  [[nodiscard]] std::string CodeOf(std::uint32_t id) const;

  // Returns the code of the request that the event answers; empty if it is not an answer or the id is unknown.
  [[nodiscard]] std::string CodeOf(const Event& event) const;

  // Returns the highest id whose last request has this code, or 0 if no request has it.
  [[nodiscard]] std::uint32_t LatestOf(std::string_view code) const;

  // Returns the running effects, ordered by id. While the bridge is disconnected, their time left continues to
  // decrease, as it does in the bridge.
  [[nodiscard]] std::vector<RunningEffect> Running(Clock::time_point now = Clock::now()) const;

 private:
  struct Entry {
    RunningEffect effect;  // as last reported, at `since`
    Clock::time_point since;
  };

  void TakeAnswer(const Answer& answer, Clock::time_point now);

  mutable std::mutex lock;
  std::map<std::uint32_t, Request> requests;  // the last request with each id
  std::map<std::uint32_t, Entry> entries;     // running effects, by id
  bool stateIsKnown = false;                  // true once the bridge has reported the state after connecting
};

}  // namespace kestrune

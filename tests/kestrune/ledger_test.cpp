#include "standin/kestrune/ledger.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

namespace kestrune {
namespace {

TEST(Ledger, ListsRunningEffectsWithTheTimeLeft) {
  const Answer started{1, kSuccess, "", 5000};
  const Answer done{1, kSuccess, "", {}};
  const Answer paused{1, kPaused, "", 4100};
  const struct {
    std::vector<Event> events;  // one per second; request 1 starts giant, request 2 an instant effect
    std::string running;        // expected text, a second after the last event
  } cases[] = {
      {{started, paused, Disconnected{}}, "1 giant 4100 paused"},
      {{started, paused, Answer{1, kResumed, "", 4100}}, "1 giant 3100"},
      {{started, Answer{1, kFinished, "", {}}}, ""},
      {{started, Disconnected{}, EchoReply{}, EchoReply{}, EchoReply{}}, ""},
      {{Answer{2, kSuccess, "", {}}}, ""},
      // A loading screen, a reconnection in the same game, and a reconnection in a new game.
      {{Connected{}, StateUpdate{0, 1}, started, StateUpdate{0, kLoading}}, "1 giant 3000"},
      {{done, Connected{}, StateUpdate{0, 1}}, "1 giant no end"},
      {{done, Connected{}, StateUpdate{0, kLoading}}, ""},
  };
  for (const auto& [events, expected] : cases) {
    Ledger ledger;
    ledger.NoteSent({.id = 1, .code = "giant"});
    ledger.NoteSent({.id = 2, .code = "heals"});
    Ledger::Clock::time_point now{};
    for (const Event& event : events) {
      ledger.NoteEvent(event, now);
      now += std::chrono::seconds(1);
    }
    std::string running;
    for (const auto& [id, code, left, isPaused] : ledger.Running(now)) {
      const std::string time = left ? std::to_string(left->count()) : "no end";
      running += fmt::format("{} {} {}{}", id, code, time, isPaused ? " paused" : "");
    }
    EXPECT_EQ(running, expected);
    ledger.NoteSent({.id = 1, .type = kStop, .code = "giant"});
    ledger.NoteEvent(done);
    EXPECT_TRUE(ledger.Running(now).empty());
  }
}

}  // namespace
}  // namespace kestrune

#include "standin/kestrune/ledger.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "standin/kestrune/history.h"

namespace kestrune {
namespace {

const Answer kStarted{1, kSuccess, "", 5000};
const Answer kDone{1, kSuccess, "", std::nullopt};

TEST(Ledger, KnowsWhatRunsWithTheTimeLeft) {
  const struct {
    std::string name;
    std::vector<Event> events;  // a second apart; request 1 starts giant, 2 stops it, 3 is an instant effect
    std::string running;        // a second after the last one
  } cases[] = {
      {"refused", {Answer{1, kNotApplied, "no", {}}}, ""},
      {"started", {kStarted}, "1:giant:4000 "},
      {"paused", {kStarted, Answer{1, kPaused, "", 4100}, Disconnected{}}, "1:giant:4100 paused "},
      {"resumed", {kStarted, Answer{1, kPaused, "", 4100}, Answer{1, kResumed, "", 4100}}, "1:giant:3100 "},
      {"finished", {kStarted, Answer{1, kFinished, "", {}}}, ""},
      {"over while the bridge is away", {kStarted, Disconnected{}, Disconnected{}, Disconnected{}, Disconnected{}}, ""},
      {"without an end", {kDone}, "1:giant:no end "},
      {"an instant effect", {Answer{3, kSuccess, "", {}}}, ""},
      {"started by another app", {Answer{9, kPaused, "", 700}}, "9:?:700 paused "},
      {"a loading screen", {Connected{}, StateUpdate{0, 1}, kStarted, StateUpdate{0, kLoading}}, "1:giant:3000 "},
      {"the bridge comes back", {kDone, Connected{}, StateUpdate{0, 1}}, "1:giant:no end "},
      {"a new game", {kDone, Connected{}, StateUpdate{0, kLoading}}, ""},
  };
  for (const auto& [name, events, expected] : cases) {
    Ledger ledger;
    ledger.NoteSent({.id = 1, .code = "giant"});
    ledger.NoteSent({.id = 3, .code = "heals"});
    Ledger::Clock::time_point now{};
    for (const Event& event : events) {
      ledger.NoteEvent(event, now);
      now += std::chrono::seconds(1);
    }
    std::string running;
    for (const auto& [id, code, left, paused] : ledger.Running(now)) {
      running += fmt::format("{}:{}:{}{} ", id, code, left ? std::to_string(left->count()) : "no end",
                             paused ? " paused" : "");
    }
    EXPECT_EQ(running, expected) << name;
  }
}

TEST(Ledger, AnEffectWithoutAnEndEndsWhenItIsStopped) {
  Ledger ledger;
  ledger.NoteSent({.id = 1, .code = "giant"});
  ledger.NoteEvent(kDone);
  ledger.NoteSent({.id = 1, .type = kStop, .code = "giant"});
  ledger.NoteEvent(kDone);
  EXPECT_TRUE(ledger.Running().empty());
}

TEST(History, KeepsTheLast500LinesThatAreText) {
  const auto folder = std::filesystem::temp_directory_path() / "kestrune-history-test";
  const auto file = folder / "below" / "history";
  AddToHistory(file, "first");
  AddToHistory(file, "first");
  EXPECT_EQ(ReadHistory(file), std::vector<std::string>{"first"});
  std::ofstream(file, std::ios::binary) << "\x1b[2J\n\xff\n\n" << std::string(600, 'x') << "\nlast";
  EXPECT_EQ(ReadHistory(file), (std::vector{std::string(600, 'x'), std::string("last")}));
  std::ofstream(file) << [] {
    std::string lines;
    for (int i = 0; i < 600; ++i) {
      lines += fmt::format("{}\n", i);
    }
    return lines;
  }();
  AddToHistory(file, "600");
  EXPECT_EQ(ReadHistory(file).size(), 500U);
  EXPECT_EQ(ReadHistory(file).front(), "101");
  AddToHistory(folder, "a folder is no file");
  EXPECT_TRUE(ReadHistory(folder).empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kestrune

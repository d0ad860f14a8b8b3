// Plays histories of 50 to 200 passes, each drawn from the seed and its number, on a clock of its own, and compares the
// bridge with the rules after every pass: as many as it is told to, as go into a time, or only the one with a number.
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/search_program.h"
#include "tests/simulation/history.h"
#include "tests/simulation/simulated_host.h"

namespace {

constexpr std::size_t kMostFailures = 3;

// A write of the bridge to where it must not ends the process.
unsigned long long playedSeed = 0;
unsigned long long playedHistory = 0;
void NameHistory(int) {
  std::fprintf(stderr, "seed %llu, history %llu\n", playedSeed, playedHistory);
}

std::string Number(double number, int digits) {
  std::array<char, 32> text;
  std::snprintf(text.data(), text.size(), "%.*f", digits, number);
  return text.data();
}

// Plays histories one after the other on a bridge that is as at load each time. One per process, since the bridge's
// state is the process's.
class HistoryPlayer {
 public:
  explicit HistoryPlayer(std::uint64_t drawnFrom) : seed(drawnFrom) { theConnector = &link.connector; }

  // A history that fails is played once more, thoroughly.
  Played Play(std::uint64_t number) {
    const std::uint64_t own = seed + number * 0xD1342543DE82EF95;
    Played played = PlayOnce(own, false);
    if (!played.failure.empty()) {
      const Played again = PlayOnce(own, true);
      played.failure =
          "seed " + std::to_string(seed) + ", history " + std::to_string(number) + ", " +
          (again.failure.empty() ? played.failure + "\n  (played again, it does not fail)" : again.failure);
    }
    return played;
  }

 private:
  Played PlayOnce(std::uint64_t own, bool thorough) {
    Prepare(own);
    Played played = PlayHistory(host, link, own, thorough);
    return played;
  }

  // Everything in the bridge as at load, but that the app is connected and the bridge linked.
  void Prepare(std::uint64_t own) {
    host.Reset();
    if (!game::is_initialised() && !game::init()) {
      throw std::runtime_error("the bridge does not link to the host");
    }
    link.Reset();
    ForgetPasses();
    std::srand(static_cast<unsigned>(own));
  }

  const std::uint64_t seed;
  AppLink link{NewConnector(), {}, {}, {}};
  SimulatedHost host;
};

}  // namespace

int main(int count, char** arguments) {
  const SearchOptions options(count, arguments, "simulate [--seed N] [--histories N | --seconds N | --history N]",
                              {"--histories", "--history"});
  const auto only = options.Number("--history");
  const std::uint64_t first = only.value_or(0);
  const std::uint64_t end =
      only ? first + 1 : options.Number("--histories").value_or(options.Has("--seconds") ? UINT64_MAX : 1000);
  playedSeed = options.Seed();
  std::signal(SIGABRT, &NameHistory);
  HistoryPlayer player(options.Seed());
  Played sum;
  std::vector<std::string> failures;
  std::uint64_t number = first;
  for (; number < end && failures.size() < kMostFailures && options.IsTimeLeft(); ++number) {
    playedHistory = number;
    const Played one = player.Play(number);
    sum.passes += one.passes;
    sum.requests += one.requests;
    sum.seconds += one.seconds;
    if (!one.failure.empty()) {
      failures.push_back(one.failure);
      std::fprintf(stderr, "%s\n", one.failure.c_str());
    }
  }
  const double elapsed = options.ElapsedSeconds();
  return ReportFindings("simulation", options,
                        {{"histories", std::to_string(number - first)},
                         {"passes", std::to_string(sum.passes)},
                         {"requests", std::to_string(sum.requests)},
                         {"simulated hours", Number(sum.seconds / 3600, 1)},
                         {"times real time", Number(sum.seconds / elapsed, 0)},
                         {"seconds", Number(elapsed, 1)}},
                        failures);
}

// simulate: plays random histories against the bridge's own core. See --help.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "standin/duskhollow/world.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/search_program.h"
#include "tests/simulation/history.h"
#include "tests/simulation/host_image.h"
#include "tests/simulation/random.h"

namespace {

constexpr char kHelp[] =
    "Usage: simulate [--seed N] [--histories N | --seconds N | --history N]\n"
    "\n"
    "Plays histories of 50 to 200 passes, each drawn from the seed and its number, on\n"
    "a clock of its own, and compares the bridge with the rules after every pass.\n"
    "\n"
    "  --seed N       what the histories are drawn from; 1 unless given\n"
    "  --histories N  how many, 1000 unless given\n"
    "  --seconds N    as many as go into this time\n"
    "  --history N    only the one with this number\n"
    "\n"
    "The last line of the output is JSON. Exit status: 0 when the bridge kept to the\n"
    "rules, 1 when not, 2 for wrong arguments.\n";

constexpr std::size_t kMostFailures = 3;

struct Options {
  std::optional<std::uint64_t> seed;
  std::optional<std::uint64_t> histories;
  std::optional<std::uint64_t> seconds;
  std::optional<std::uint64_t> history;
};

std::string Number(double number, int digits) {
  std::array<char, 32> text;
  std::snprintf(text.data(), text.size(), "%.*f", digits, number);
  return text.data();
}

// Plays histories one after the other on a bridge that is as at load each time. One per process, since the bridge's
// state is the process's.
class HistoryPlayer {
 public:
  HistoryPlayer() { SetTheConnector(&link.connector); }

  // A history that fails is played once more, thoroughly.
  Played Play(std::uint64_t seed, std::uint64_t number) {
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
  Played PlayOnce(std::uint64_t seed, bool thorough) {
    Prepare(seed);
    Played played = PlayHistory(host, link, seed, thorough);
    host.Reset(!played.failure.empty());
    return played;
  }

  // Everything in the bridge as at load, but that the app is connected and the bridge linked.
  void Prepare(std::uint64_t seed) {
    if (!game::clear_hidden_patch() || (!game::is_initialised() && !game::init())) {
      throw std::runtime_error("the bridge does not link to the host");
    }
    link.Reset();
    ForgetPasses();
    std::srand(static_cast<unsigned>(seed));
  }

  AppLink link{NewConnector(), {}, {}, {}};
  standin::World world;
  HostImage host{world};
};

int Simulate(const Options& options) {
  using Clock = std::chrono::steady_clock;
  HistoryPlayer player;
  const std::uint64_t seed = options.seed.value_or(1);
  const std::uint64_t first = options.history.value_or(0);
  const std::uint64_t end =
      options.history ? first + 1 : options.histories.value_or(options.seconds ? UINT64_MAX : 1000);
  const Clock::time_point begin = Clock::now();
  double elapsed = 0;
  Played sum;
  std::vector<std::string> failures;
  std::uint64_t number = first;
  for (; number < end && failures.size() < kMostFailures; ++number) {
    if (options.seconds && elapsed >= static_cast<double>(*options.seconds)) {
      break;
    }
    const Played one = player.Play(seed, number);
    sum.passes += one.passes;
    sum.requests += one.requests;
    sum.seconds += one.seconds;
    if (!one.failure.empty()) {
      failures.push_back(one.failure);
      std::fprintf(stderr, "%s\n", one.failure.c_str());
    }
    elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  }
  PrintFindings("simulation", seed,
                {{"histories", std::to_string(number - first)},
                 {"passes", std::to_string(sum.passes)},
                 {"requests", std::to_string(sum.requests)},
                 {"simulated hours", Number(sum.seconds / 3600, 1)},
                 {"times real time", Number(sum.seconds / elapsed, 0)},
                 {"seconds", Number(elapsed, 1)}},
                failures);
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int count, char** arguments) {
  Options options;
  if (count == 2 && std::string_view(arguments[1]) == "--help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::span words(arguments + 1, static_cast<std::size_t>(count - 1));
  while (!words.empty()) {
    if (!TakeNumber(words, {{"--seed", &options.seed},
                            {"--histories", &options.histories},
                            {"--seconds", &options.seconds},
                            {"--history", &options.history}})) {
      std::fputs("simulate: wrong arguments; see --help\n", stderr);
      return 2;
    }
  }
  try {
    return Simulate(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "simulate: %s\n", error.what());
    return 1;
  }
}

// simulate: plays random histories against the bridge's own core. See --help.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tests/connector/new_connector.h"
#include "tests/simulation/history_player.h"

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

// All flags of the host, which are far more than everything else, are looked at this often.
constexpr std::uint64_t kFarFlagsPeriod = 32;
constexpr std::size_t kMostFailures = 3;

struct Options {
  std::uint64_t seed = 1;
  std::uint64_t first = 0;
  std::uint64_t count = 1000;
  double seconds = std::numeric_limits<double>::infinity();
};

bool ReadOptions(int count, char** arguments, Options& options) {
  for (int i = 1; i < count; i += 2) {
    const std::string_view name = arguments[i];
    char* end = nullptr;
    const std::uint64_t number = i + 1 < count ? std::strtoull(arguments[i + 1], &end, 10) : 0;
    if (end == nullptr || end == arguments[i + 1] || *end != '\0') {
      return false;
    }
    if (name == "--seed") {
      options.seed = number;
    } else if (name == "--histories") {
      options.count = number;
    } else if (name == "--seconds") {
      options.seconds = static_cast<double>(number);
      options.count = std::numeric_limits<std::uint64_t>::max();
    } else if (name == "--history") {
      options.first = number;
      options.count = 1;
    } else {
      return false;
    }
  }
  return true;
}

std::string JsonText(std::string_view text) {
  std::string json = "\"";
  for (const char byte : text) {
    if (byte == '\n') {
      json += "\\n";
    } else {
      json += byte == '"' || byte == '\\' ? std::string("\\") + byte : std::string(1, byte);
    }
  }
  return json + "\"";
}

int Simulate(const Options& options) {
  using Clock = std::chrono::steady_clock;
  HistoryPlayer player(NewConnector());
  const Clock::time_point begin = Clock::now();
  double elapsed = 0;
  Played sum;
  std::vector<std::string> failures;
  std::uint64_t played = 0;
  for (; played < options.count && elapsed < options.seconds && failures.size() < kMostFailures; ++played) {
    const std::uint64_t number = options.first + played;
    const Played one = player.Play(options.seed, number, number % kFarFlagsPeriod == 0);
    sum.passes += one.passes;
    sum.requests += one.requests;
    sum.seconds += one.seconds;
    if (!one.failure.empty()) {
      failures.push_back(one.failure);
      std::fprintf(stderr, "%s\n", one.failure.c_str());
    }
    elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  }
  std::string list;
  for (const std::string& failure : failures) {
    list += (list.empty() ? "" : ", ") + JsonText(failure);
  }
  std::printf(
      "{\"what\": \"simulation\", \"seed\": %llu, \"figures\": {\"histories\": %llu, \"passes\": %llu, \"requests\": "
      "%llu, \"simulated hours\": %.1f, \"times real time\": %.0f, \"seconds\": %.1f}, \"failures\": [%s]}\n",
      static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(played),
      static_cast<unsigned long long>(sum.passes), static_cast<unsigned long long>(sum.requests), sum.seconds / 3600,
      sum.seconds / elapsed, elapsed, list.c_str());
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int count, char** arguments) {
  Options options;
  if (count == 2 && std::string_view(arguments[1]) == "--help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!ReadOptions(count, arguments, options)) {
    std::fputs("simulate: wrong arguments; see --help\n", stderr);
    return 2;
  }
  try {
    return Simulate(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "simulate: %s\n", error.what());
    return 1;
  }
}

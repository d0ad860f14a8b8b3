// Plays histories of 50 to 200 passes, each drawn from the seed and its number, and compares the bridge with the rules
// after every pass:
//
//   simulate [--seed N] [--histories N] [--seconds N] [--history N]
//
// Ends after the histories or the seconds, or plays only the history with a number. Prints one line of JSON.
#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "standin/numbers.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/connector/new_connector.h"
#include "tests/fakes/app_link.h"
#include "tests/simulation/history.h"
#include "tests/simulation/simulated_host.h"

namespace {

constexpr std::size_t kMostFailures = 3;

// Everything in the bridge as at load, but that the app is connected and the bridge linked.
Played PlayOnce(SimulatedHost& host, AppLink& link, std::uint64_t seed, bool isThorough) {
  host.Reset(seed);
  if (!game::is_initialised() && !game::init()) {
    throw std::runtime_error("the bridge does not link to the host");
  }
  link.Reset();
  ForgetPasses();
  return PlayHistory(host, link, seed, isThorough);
}

}  // namespace

int main(int count, char** arguments) {
  std::map<std::string_view, std::uint64_t> options = {
      {"--seed", 1}, {"--histories", UINT64_MAX}, {"--seconds", UINT32_MAX}, {"--history", UINT64_MAX}};
  for (int i = 1; i < count; i += 2) {
    const auto option = options.find(arguments[i]);
    const auto number = i + 1 < count ? standin::ReadNumber<std::uint64_t>(arguments[i + 1]) : std::nullopt;
    if (option == options.end() || !number) {
      std::fputs("usage: simulate [--seed N] [--histories N] [--seconds N] [--history N]\n", stderr);
      return 2;
    }
    option->second = *number;
  }
  const std::uint64_t seed = options["--seed"];
  const bool playsOne = options["--history"] != UINT64_MAX;
  const std::uint64_t first = playsOne ? options["--history"] : 0;
  const std::uint64_t end = playsOne ? first + 1 : options["--histories"];
  const auto began = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };

  AppLink link{NewConnector(), {}, {}, {}};
  theConnector = &link.connector;
  SimulatedHost host;
  Played sum;
  std::string failures;
  std::size_t failed = 0;
  std::uint64_t number = first;
  for (; number < end && failed < kMostFailures && elapsed() < static_cast<double>(options["--seconds"]); ++number) {
    const std::uint64_t own = seed + number * 0xD1342543DE82EF95;
    const Played played = PlayOnce(host, link, own, false);
    sum.passes += played.passes;
    sum.requests += played.requests;
    sum.seconds += played.seconds;
    if (!played.failure.empty()) {
      const std::string failure =
          fmt::format("seed {}, history {}, {}", seed, number, PlayOnce(host, link, own, true).failure);
      std::fprintf(stderr, "%s\n", failure.c_str());
      failures += fmt::format("{}{:?}", ++failed > 1 ? ", " : "", failure);
    }
  }
  fmt::print(
      "{{\"what\": \"simulation\", \"seed\": {}, \"figures\": {{\"histories\": {}, \"passes\": {}, \"requests\": {}, "
      "\"simulated hours\": {:.1f}, \"times real time\": {:.0f}, \"seconds\": {:.1f}}}, \"failures\": [{}]}}\n",
      seed, number - first, sum.passes, sum.requests, sum.seconds / 3600, sum.seconds / elapsed(), elapsed(), failures);
  return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

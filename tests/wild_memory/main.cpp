// Guarded reads, writes, calls and searches at wild addresses while another thread maps and unmaps, in a host that
// lives on faults and exceptions of its own. Every access must end, and everything that is the host's must reach it.
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/search_program.h"
#include "tests/wild_memory/changing_pages.h"
#include "tests/wild_memory/host_faults.h"
#include "tests/wild_memory/wild_accesses.h"

namespace {

constexpr std::size_t kThreads = 3;
static_assert(kThreads <= host_faults::kThreads);

struct Options {
  std::optional<std::uint64_t> seed;
  std::optional<std::uint64_t> seconds;   // for so long, else
  std::optional<std::uint64_t> accesses;  // until so many are made
};

void Run(WildAccesses& accesses, const Options& options) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds.value_or(0));
  const auto goesOn = [&] {
    return options.seconds ? std::chrono::steady_clock::now() < end
                           : accesses.accesses < options.accesses.value_or(10'000'000) / kThreads;
  };
  while (goesOn()) {
    accesses.MakeOne();
  }
}

using Threads = std::vector<std::unique_ptr<WildAccesses>>;

std::uint64_t Sum(const Threads& threads, std::uint64_t WildAccesses::*figure) {
  std::uint64_t sum = 0;
  for (const auto& thread : threads) {
    sum += (*thread).*figure;
  }
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::span words(argv + 1, static_cast<std::size_t>(argc - 1));
  while (!words.empty()) {
    if (!TakeNumber(words,
                    {{"--seed", &options.seed}, {"--seconds", &options.seconds}, {"--accesses", &options.accesses}})) {
      std::fputs("usage: wild_memory [--seed N] [--seconds N | --accesses N]\n", stderr);
      return 2;
    }
  }
  const std::uint64_t seed = options.seed.value_or(1);
  host_faults::PutIn(host_faults::Taker::Before);
  // The first guarded access: the guards are in place after it.
  std::vector<std::string> failures;
  if (int value = 0; platform::GuardedCopy(&value, nullptr, sizeof value)) {
    failures.emplace_back("null can be read");
  }
  host_faults::PutIn(host_faults::Taker::After);

  Threads threads;
  std::uint64_t changes = 0;
  {
    ChangingPages pages(seed);
    std::array<std::thread, kThreads> running;
    for (std::size_t i = 0; i < kThreads; ++i) {
      threads.push_back(std::make_unique<WildAccesses>(pages, i, seed + i + 1));
      running[i] = std::thread([&accesses = *threads.back(), &options] { Run(accesses, options); });
    }
    for (std::thread& thread : running) {
      thread.join();
    }
    changes = pages.Changes();
  }
  for (const auto& thread : threads) {
    failures.insert(failures.end(), thread->failures.begin(), thread->failures.end());
  }
  const std::uint64_t succeeded = Sum(threads, &WildAccesses::succeeded);
  if (succeeded == 0 || succeeded == Sum(threads, &WildAccesses::accesses) || changes == 0) {
    failures.emplace_back("the accesses were not wild");
  }
  const auto sum = [&](std::uint64_t WildAccesses::*figure) { return std::to_string(Sum(threads, figure)); };
  PrintFindings("wild memory", seed,
                {{"guarded accesses", sum(&WildAccesses::accesses)},
                 {"accesses that succeeded", sum(&WildAccesses::succeeded)},
                 {"searches", sum(&WildAccesses::searches)},
                 {"faults of the host", sum(&WildAccesses::hostFaults)},
                 {"exceptions of the host", sum(&WildAccesses::hostExceptions)},
                 {"changes of pages", std::to_string(changes)}},
                failures);
  return failures.empty() ? 0 : 1;
}

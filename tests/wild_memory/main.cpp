// Guarded reads, writes, calls and searches at wild addresses while another thread maps and unmaps, in a host that
// lives on faults and exceptions of its own. Every access must end, and everything that is the host's must reach it.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "tests/wild_memory/changing_pages.h"
#include "tests/wild_memory/host_faults.h"
#include "tests/wild_memory/wild_accesses.h"

namespace {

constexpr std::size_t kThreads = 3;
static_assert(kThreads <= host_faults::kThreads);

struct Options {
  unsigned seed = 1;
  std::optional<long> seconds;          // for so long, else
  std::uint64_t accesses = 10'000'000;  // until so many are made
};

bool ReadOptions(int count, char** words, Options& options) {
  for (int i = 1; i + 1 < count; i += 2) {
    const std::string name = words[i];
    const long number = std::atol(words[i + 1]);
    if (name == "--seed") {
      options.seed = static_cast<unsigned>(number);
    } else if (name == "--seconds") {
      options.seconds = number;
    } else if (name == "--accesses") {
      options.accesses = static_cast<std::uint64_t>(number);
    } else {
      return false;
    }
  }
  return count % 2 == 1;
}

void Run(WildAccesses& accesses, const Options& options) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds.value_or(0));
  const auto goesOn = [&] {
    return options.seconds ? std::chrono::steady_clock::now() < end : accesses.accesses < options.accesses / kThreads;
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

void PrintJson(const Options& options, const Threads& threads, std::uint64_t changes,
               const std::vector<std::string>& failures) {
  const struct {
    const char* name;
    std::uint64_t value;
  } figures[] = {
      {"guarded accesses", Sum(threads, &WildAccesses::accesses)},
      {"accesses that succeeded", Sum(threads, &WildAccesses::succeeded)},
      {"searches", Sum(threads, &WildAccesses::searches)},
      {"faults of the host", Sum(threads, &WildAccesses::hostFaults)},
      {"exceptions of the host", Sum(threads, &WildAccesses::hostExceptions)},
      {"changes of pages", changes},
  };
  std::printf(R"({"what": "wild memory", "seed": %u, "figures": {)", options.seed);
  const char* separator = "";
  for (const auto& figure : figures) {
    std::printf("%s\"%s\": %llu", separator, figure.name, static_cast<unsigned long long>(figure.value));
    separator = ", ";
  }
  std::printf("}, \"failures\": [");
  separator = "";
  for (const std::string& failure : failures) {
    std::printf("%s\"%s\"", separator, failure.c_str());
    separator = ", ";
  }
  std::printf("]}\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fputs("usage: wild_memory [--seed N] [--seconds N | --accesses N]\n", stderr);
    return 2;
  }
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
    ChangingPages pages(options.seed);
    std::array<std::thread, kThreads> running;
    for (std::size_t i = 0; i < kThreads; ++i) {
      threads.push_back(std::make_unique<WildAccesses>(pages, i, options.seed + i + 1));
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
  PrintJson(options, threads, changes, failures);
  return failures.empty() ? 0 : 1;
}

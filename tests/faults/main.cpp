// Runs a session of the bridge again and again, each time with another of its system calls failing, once or from then
// on. Every run is a process of its own, and the same call fails in the same place each time.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/calls.h"
#include "tests/faults/session.h"
#include "tests/search_program.h"

namespace {

using calls::Fault;

constexpr unsigned kLongestRunSeconds = 60;

// What a run tells its parent.
struct Report {
  std::array<long, calls::kKinds> counts;
  char complaints[4096];
};

Report* report = nullptr;

std::string Describe(const Fault& fault) {
  return "--kind " + std::string(calls::kNames[fault.kind]) + " --call " + std::to_string(fault.number) +
         (fault.onwards ? " --onwards" : "");
}

[[noreturn]] void RunChild(const Fault& fault) {
  alarm(kLongestRunSeconds);
  const std::string complaints = RunSession(fault);
  complaints.copy(report->complaints, sizeof report->complaints - 1);
  report->counts = calls::counts;
  std::exit(0);  // which is when a leak checker complains, with a status of its own
}

// What is wrong with the run; nothing when all is well.
std::string Run(const Fault& fault) {
  *report = {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    RunChild(fault);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    return WTERMSIG(status) == SIGALRM ? "it hangs" : std::string("it dies of ") + strsignal(WTERMSIG(status));
  }
  if (WEXITSTATUS(status) != 0) {
    return "it ends with status " + std::to_string(WEXITSTATUS(status));
  }
  if (fault.number != 0 && report->counts[fault.kind] < fault.number) {
    return "the call was not made";
  }
  return report->complaints;
}

std::vector<Fault> Faults(const std::array<long, calls::kKinds>& counts, std::optional<std::uint64_t> most) {
  std::vector<Fault> faults;
  for (std::size_t kind = 0; kind < calls::kKinds; ++kind) {
    const long chosen = most ? std::min(counts[kind], static_cast<long>(*most)) : counts[kind];
    for (long i = 0; i < chosen; ++i) {
      const long number = 1 + i * counts[kind] / chosen;
      faults.push_back({kind, number, false});
      faults.push_back({kind, number, true});
    }
  }
  return faults;
}

// The one that the options name, if they name one.
std::optional<Fault> OnlyFault(const SearchOptions& options) {
  if (!options.Has("--kind")) {
    return std::nullopt;
  }
  const auto* const kind = std::ranges::find(calls::kNames, options.Text("--kind"));
  const std::uint64_t number = options.Number("--call").value_or(0);
  if (kind == std::end(calls::kNames) || number == 0) {
    options.EndWithUsage();
  }
  return Fault{static_cast<std::size_t>(kind - calls::kNames), static_cast<long>(number), options.Has("--onwards")};
}

}  // namespace

int main(int argc, char** argv) {
  const SearchOptions options(argc, argv,
                              "faults [--seed N] [--seconds N] [--most N] [--kind KIND --call N [--onwards]]",
                              {"--most", "--kind", "--call", "--onwards"});
  const std::optional<Fault> only = OnlyFault(options);
  report =
      static_cast<Report*>(mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  std::vector<std::string> failures;
  std::size_t runs = 0;
  const auto run = [&](const Fault& fault) {
    ++runs;
    if (const std::string wrong = Run(fault); !wrong.empty()) {
      failures.push_back((fault.number == 0 ? "without a fault" : Describe(fault)) + ": " + wrong);
      std::fprintf(stderr, "%s\n", failures.back().c_str());
    }
  };

  std::array<long, calls::kKinds> counts = {};
  std::vector<Fault> faults;
  if (only) {
    faults = {*only};
  } else {
    run({});
    counts = report->counts;
    run({});
    if (report->counts != counts) {
      failures.emplace_back("two runs make different calls");
    }
    if (std::ranges::find(counts, 0) != counts.end()) {
      failures.emplace_back("a kind of call is not made, or not seen");
    }
    if (failures.empty()) {  // else nothing is known about a run with a fault
      faults = Faults(counts, options.Number("--most"));
    }
  }
  if (options.Has("--seconds")) {
    std::ranges::shuffle(faults, std::mt19937_64(options.Seed()));
  }
  for (std::size_t i = 0; i < faults.size() && options.IsTimeLeft(); ++i) {
    run(faults[i]);
    if (isatty(STDERR_FILENO) != 0) {
      std::fprintf(stderr, "%zu runs, of about %zu\r", runs, faults.size());
    }
  }
  std::vector<std::pair<std::string, std::string>> figures = {{"runs", std::to_string(runs)}};
  for (std::size_t kind = 0; kind < calls::kKinds; ++kind) {
    figures.emplace_back("calls of " + std::string(calls::kNames[kind]), std::to_string(counts[kind]));
  }
  return ReportFindings("faults", options, figures, failures);
}

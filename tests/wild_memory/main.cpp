// Guarded reads, writes, calls and searches at wild addresses while another thread maps and unmaps, in a host that
// lives on faults and exceptions of its own. Every access must end, and everything that is the host's must reach it.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/signature_scan.h"
#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/search_program.h"
#include "tests/wild_memory/changing_pages.h"
#include "tests/wild_memory/host_faults.h"

namespace {

using host_faults::kThreads;
using platform::GuardedCall;
using platform::GuardedCopy;

constexpr std::uint64_t kAccessesPerHostEvent = 100;
constexpr std::uint64_t kAccessesPerSearch = 1000;

HOST_FUNCTION void ThrowOut() {
  throw std::runtime_error("an exception of the host");
}

HOST_FUNCTION void ThrowAndCatch(bool* caught) {
  try {
    ThrowOut();
  } catch (const std::runtime_error&) {
    *caught = true;
  }
}

enum Figure { Accesses, Succeeded, Searches, HostFaults, HostExceptions };
constexpr std::string_view kFigures[] = {"guarded accesses", "accesses that succeeded", "searches",
                                         "faults of the host", "exceptions of the host"};
using Figures = std::array<std::uint64_t, std::size(kFigures)>;

// One thread of wild accesses, with a host that goes about its own faults and exceptions in between.
class WildAccesses {
 public:
  // `thread` tells the host's threads apart; below kThreads.
  WildAccesses(const ChangingPages& changing, std::size_t thread, std::uint64_t seed)
      : pages(changing), number(thread), random(seed) {}

  // A guarded access of any kind at an address of any kind; now and then a search of the code, faults and exceptions of
  // the host's own.
  void MakeOne() {
    switch (random() % 8) {
      case 0:
        CopyWhereNothingIs();
        break;
      case 1:
        CopyWhatStays();
        break;
      case 2:
      case 3:
        Count(GuardedCall(pages.CodeAddress(random), {random(), random(), random(), random()}));
        break;
      default:
        CopyWhatChanges();
    }
    if (figures[Accesses] % kAccessesPerHostEvent == 0) {
      LetTheHostFault();
      LetTheHostThrow();
    }
    if (figures[Accesses] % kAccessesPerSearch == 0) {
      Search();
    }
  }

  Figures figures = {};
  std::vector<std::string> failures;  // each kind once

 private:
  // Below the user's range, beyond it, or no address at all: nothing is ever there.
  std::uintptr_t NowhereAddress() {
    constexpr std::uintptr_t kStarts[] = {
        0,                      // the first page, which no system maps
        0x0000'8000'0000'0000,  // beyond the user's range: no address at all
        0x7FFF'0000'0000'0000,
        0xFFFF'7FFF'FFFF'0000,
        0xFFFF'8000'0000'0000,  // the system's own
        0xFFFF'FFFF'FFFF'E000,
    };
    return kStarts[random() % std::size(kStarts)] + random() % 4000;
  }

  void CopyWhatChanges() {
    std::array<unsigned char, 256> own = {};
    const std::size_t size = 1 + random() % own.size();
    void* const host = PointerTo(pages.DataAddress(random));
    Count(random() % 2 == 0 ? GuardedCopy(own.data(), host, size) : GuardedCopy(host, own.data(), size));
  }

  void CopyWhereNothingIs() {
    std::array<unsigned char, 64> own = {};
    const std::size_t size = 1 + random() % own.size();
    const std::uintptr_t nowhere = NowhereAddress();
    bool success = false;
    switch (random() % 3) {
      case 0:
        success = GuardedCopy(own.data(), PointerTo(nowhere), size);
        break;
      case 1:
        success = GuardedCopy(PointerTo(nowhere), own.data(), size);
        break;
      default:
        success = GuardedCall(nowhere, {});
    }
    Count(success);
    Expect(!success, "an access where nothing is succeeds");
  }

  void CopyWhatStays() {
    std::uint64_t word = 0;
    const bool whole = GuardedCopy(&word, PointerTo(pages.LastWord()), sizeof word);
    Count(whole);
    Expect(whole && word == ChangingPages::kLastWord, "a word that stays can't be read");
    const std::uint64_t over = 1 + random() % sizeof word;
    const bool beyond = GuardedCopy(&word, PointerTo(pages.LastWord() + over), sizeof word);
    Count(beyond);
    Expect(!beyond, "a read over the last page's end succeeds");
  }

  void Search() {
    ++figures[Searches];
    constexpr char kMask[] = "xxxxxxxxxxxx";
    const game::HostAddress hit =
        game::scan({pages.Code(), static_cast<std::uint32_t>(pages.CodeSize())}, ChangingPages::kMark.data(), kMask);
    Expect(hit == pages.Mark(), "a search misses what stays, or finds what is not there");
  }

  void LetTheHostFault() {
    using host_faults::Taker;
    figures[HostFaults] += 3;
    Expect(FaultAndGoOn(Taker::Before, number) && FaultAndGoOn(Taker::After, number) && host_faults::FaultInFunction(),
           "a fault of the host's does not reach its handler");
  }

  void LetTheHostThrow() {
    ++figures[HostExceptions];
    bool caught = false;
    ThrowAndCatch(&caught);
    Expect(caught, "an exception of the host's is not caught");
    ++figures[HostExceptions];
    caught = false;
    const bool returned = GuardedCall(ADDRESS_OF(ThrowAndCatch), {reinterpret_cast<std::uintptr_t>(&caught)});
    Expect(returned && caught, "an exception that a host function catches is not its own");
    ++figures[HostExceptions];
    Expect(!GuardedCall(ADDRESS_OF(ThrowOut), {}), "an exception leaves a guarded call");
  }

  void Count(bool success) {
    ++figures[Accesses];
    figures[Succeeded] += success ? 1 : 0;
  }

  void Expect(bool condition, const char* failure) {
    if (!condition && std::ranges::find(failures, failure) == failures.end()) {
      failures.emplace_back(failure);
    }
  }

  const ChangingPages& pages;
  const std::size_t number;
  std::mt19937_64 random;
};

void Run(WildAccesses& accesses, const SearchOptions& options) {
  const auto most =
      options.Number("--accesses").value_or(options.Has("--seconds") ? UINT64_MAX : 10'000'000) / kThreads;
  while (accesses.figures[Accesses] < most && options.IsTimeLeft()) {
    accesses.MakeOne();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const SearchOptions options(argc, argv, "wild_memory [--seed N] [--seconds N | --accesses N]", {"--accesses"});
  host_faults::PutIn(host_faults::Taker::Before);
  // The first guarded access: the guards are in place after it.
  std::vector<std::string> failures;
  if (int value = 0; GuardedCopy(&value, nullptr, sizeof value)) {
    failures.emplace_back("null can be read");
  }
  host_faults::PutIn(host_faults::Taker::After);

  Figures sum = {};
  std::uint64_t changes = 0;
  {
    ChangingPages pages(options.Seed());
    std::deque<WildAccesses> accesses;
    std::vector<std::thread> running;
    for (std::size_t i = 0; i < kThreads; ++i) {
      running.emplace_back(&Run, std::ref(accesses.emplace_back(pages, i, options.Seed() + i + 1)), std::cref(options));
    }
    for (std::size_t i = 0; i < kThreads; ++i) {
      running[i].join();
      std::ranges::transform(sum, accesses[i].figures, sum.begin(), std::plus());
      failures.insert(failures.end(), accesses[i].failures.begin(), accesses[i].failures.end());
    }
    changes = pages.Changes();
  }
  if (sum[Succeeded] == 0 || sum[Succeeded] == sum[Accesses] || changes == 0) {
    failures.emplace_back("the accesses were not wild");
  }
  std::vector<std::pair<std::string, std::string>> figures;
  for (std::size_t i = 0; i < sum.size(); ++i) {
    figures.emplace_back(kFigures[i], std::to_string(sum[i]));
  }
  figures.emplace_back("changes of pages", std::to_string(changes));
  return ReportFindings("wild memory", options, figures, failures);
}

// One thread of wild accesses, with a host that goes about its own faults and exceptions in between.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/wild_memory/changing_pages.h"

class WildAccesses {
 public:
  // `thread` tells the host's threads apart; below host_faults::kThreads.
  WildAccesses(const ChangingPages& changing, std::size_t thread, std::uint64_t seed)
      : pages(changing), number(thread), random(seed) {}

  // A guarded access of any kind at an address of any kind; now and then a search of the code, faults and exceptions of
  // the host's own.
  void MakeOne();

  std::uint64_t accesses = 0;
  std::uint64_t succeeded = 0;  // of the accesses
  std::uint64_t searches = 0;
  std::uint64_t hostFaults = 0;
  std::uint64_t hostExceptions = 0;
  std::vector<std::string> failures;  // each kind once

 private:
  // Below the user's range, beyond it, or no address at all: nothing is ever there.
  std::uintptr_t NowhereAddress();
  void Copy();
  void Call();
  void CopyWhereNothingIs();
  void CopyWhatStays();
  void Search();
  void LetTheHostFault();
  void LetTheHostThrow();

  void Count(bool success);
  void Expect(bool condition, const char* failure);

  const ChangingPages& pages;
  const std::size_t number;
  std::mt19937_64 random;
};

#include "tests/wild_memory/host_faults.h"

#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/memory.h"
#include "tests/platform/system.h"

namespace host_faults {
namespace {

// What a handler looks after: a page for each thread that cannot be touched.
struct Guarded {
  Pages pages{kThreads};
  platform::NativeProtection accessible = 0;
  std::array<std::atomic<int>, kThreads> taken = {};
};

Guarded& GuardedBy(Taker taker) {
  static Guarded before;
  static Guarded after;
  return taker == Taker::Before ? before : after;
}

}  // namespace

void PutIn(Taker taker) {
  Guarded& guarded = GuardedBy(taker);
  if (!platform::Protect(guarded.pages.AddressOf(0), kThreads * platform::kPageSize, platform::Protection::NoAccess,
                         guarded.accessible)) {
    std::abort();
  }
  InstallHandler(taker);
}

bool Mend(Taker taker, std::uintptr_t address) noexcept {
  Guarded& guarded = GuardedBy(taker);
  const std::size_t index = (address - guarded.pages.AddressOf(0)) / platform::kPageSize;
  if (index >= kThreads) {
    return false;
  }
  ++guarded.taken[index];
  return platform::Reprotect(address, 1, guarded.accessible);
}

bool FaultAndGoOn(Taker taker, std::size_t thread) {
  Guarded& guarded = GuardedBy(taker);
  const int before = guarded.taken[thread];
  *static_cast<volatile unsigned char*>(guarded.pages.At(thread) + 8) = 1;
  guarded.pages.SetProtection(thread, platform::Protection::NoAccess);
  return guarded.taken[thread] == before + 1;
}

}  // namespace host_faults

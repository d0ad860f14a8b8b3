#include "tests/wild_memory/host_faults.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "tests/platform/windows/own_handler.h"
#include "tests/wild_memory/arena.h"

namespace host_faults {
namespace {

// What one of the two vectored handlers looks after: a page for each thread that cannot be touched.
struct Handler {
  Arena pages{kThreads};
  std::array<std::atomic<int>, kThreads> taken = {};
};

Handler& HandlerOf(Taker taker) {
  static Handler before;
  static Handler after;
  return taker == Taker::Before ? before : after;
}

template <Taker taker>
LONG CALLBACK Take(EXCEPTION_POINTERS* exception) {
  Handler& handler = HandlerOf(taker);
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode != static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const std::size_t index = (record.ExceptionInformation[1] - handler.pages.Page(0)) / platform::kPageSize;
  if (index >= kThreads) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  handler.pages.Protect(index, platform::Protection::ReadWrite);
  ++handler.taken[index];
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void PutIn(Taker taker) {
  for (std::size_t thread = 0; thread < kThreads; ++thread) {
    HandlerOf(taker).pages.Protect(thread, platform::Protection::NoAccess);
  }
  if (taker == Taker::Before) {
    AddVectoredExceptionHandler(0, &Take<Taker::Before>);
  } else {
    AddVectoredExceptionHandler(1, &Take<Taker::After>);
  }
}

bool FaultAndGoOn(Taker taker, std::size_t thread) {
  if (taker == Taker::Function) {
    std::uint64_t count = 0;
    HandleOwnFault(&count);
    return count == 1;
  }
  Handler& handler = HandlerOf(taker);
  const int before = handler.taken[thread];
  *reinterpret_cast<volatile char*>(handler.pages.Page(thread) + 8) = 1;  // NOLINT(performance-no-int-to-ptr)
  handler.pages.Protect(thread, platform::Protection::NoAccess);
  return handler.taken[thread] == before + 1;
}

}  // namespace host_faults

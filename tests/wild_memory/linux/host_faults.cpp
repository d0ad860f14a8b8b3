#include "tests/wild_memory/host_faults.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <string_view>

#include "tests/wild_memory/arena.h"

namespace host_faults {
namespace {

// What one of the two handlers looks after: a page for each thread that cannot be touched.
struct Handler {
  Arena pages{kThreads};
  std::array<std::atomic<int>, kThreads> taken = {};
  struct sigaction former = {};
};

Handler& HandlerOf(Taker taker) {
  static Handler before;
  static Handler after;
  return taker == Taker::Before ? before : after;
}

// Makes the page writable and notes it. False when the fault is none of this handler's.
bool Mend(Handler& handler, const siginfo_t& information) {
  const auto address = reinterpret_cast<std::uintptr_t>(information.si_addr);
  const std::size_t index = (address - handler.pages.Page(0)) / platform::kPageSize;
  if (information.si_code != SEGV_ACCERR || index >= kThreads) {
    return false;
  }
  mprotect(reinterpret_cast<void*>(handler.pages.Page(index)),  // NOLINT(performance-no-int-to-ptr)
           platform::kPageSize, PROT_READ | PROT_WRITE);
  ++handler.taken[index];
  return true;
}

void TakeBefore(int, siginfo_t* information, void*) {
  if (!Mend(HandlerOf(Taker::Before), *information)) {
    constexpr std::string_view kMessage = "a fault that is nobody's has reached the host's first handler\n";
    static_cast<void>(!write(STDERR_FILENO, kMessage.data(), kMessage.size()));
    _exit(3);
  }
}

void TakeAfter(int signal, siginfo_t* information, void* context) {
  Handler& handler = HandlerOf(Taker::After);
  if (!Mend(handler, *information)) {
    handler.former.sa_sigaction(signal, information, context);
  }
}

}  // namespace

void PutIn(Taker taker) {
  Handler& handler = HandlerOf(taker);
  for (std::size_t thread = 0; thread < kThreads; ++thread) {
    handler.pages.Protect(thread, platform::Protection::NoAccess);
  }
  struct sigaction action = {};
  action.sa_sigaction = taker == Taker::Before ? &TakeBefore : &TakeAfter;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &handler.former);
}

bool FaultAndGoOn(Taker taker, std::size_t thread) {
  if (taker == Taker::Function) {
    return true;  // signals have no such handlers
  }
  Handler& handler = HandlerOf(taker);
  const int before = handler.taken[thread];
  *reinterpret_cast<volatile char*>(handler.pages.Page(thread) + 8) = 1;  // NOLINT(performance-no-int-to-ptr)
  handler.pages.Protect(thread, platform::Protection::NoAccess);
  return handler.taken[thread] == before + 1;
}

}  // namespace host_faults

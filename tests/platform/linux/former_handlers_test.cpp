// Each case runs in its own process, because only a process's first guarded access installs the signal handlers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"

namespace {

using platform::GuardedCall;

constexpr int kHandled = 7;  // exit status

HOST_FUNCTION void RaiseTrap() {
  raise(SIGTRAP);
}
HOST_FUNCTION void LetAnotherThreadTrap() {
  std::thread([] { asm volatile("int3"); }).join();
}

volatile int calls = 0;

void CallAndExit(std::uintptr_t function) {
  _exit(GuardedCall(function, {}) && calls == 1 ? kHandled : 1);
}

TEST(FormerHandlers, ReceiveEveryOtherSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto count = [] {
    struct sigaction action = {};
    action.sa_sigaction = [](int, siginfo_t*, void*) { calls = calls + 1; };
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGTRAP, &action, nullptr);
  };
  const struct {
    const char* what;
    void (*install)();
    void (*act)();  // called after a guarded access has installed its handlers
    int outcome;    // exit status, or minus the signal's number
  } cases[] = {
      {"a plain handler", [] { signal(SIGTRAP, [](int number) { _exit(number == SIGTRAP ? kHandled : 1); }); },
       [] { asm volatile("int3"); }, kHandled},
      {"none, a fault", [] { signal(SIGSEGV, SIG_DFL); }, [] { *nowhere = 1; }, -SIGSEGV},
      {"none, a trap", [] { signal(SIGTRAP, SIG_DFL); }, [] { asm volatile("int3"); }, -SIGTRAP},
      {"none, a sent signal", [] { signal(SIGBUS, SIG_DFL); }, [] { kill(getpid(), SIGBUS), pause(); }, -SIGBUS},
      {"a signal sent during a guarded call", count, [] { CallAndExit(ADDRESS_OF(RaiseTrap)); }, kHandled},
      {"another thread's fault during one", count, [] { CallAndExit(ADDRESS_OF(LetAnotherThreadTrap)); }, kHandled},
  };
  for (const auto& [what, install, act, outcome] : cases) {
    const auto isOutcome = [expected = outcome](int status) {
      return expected == (WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status));
    };
    EXPECT_EXIT((install(), static_cast<void>(GuardedCall(ADDRESS_OF(KeepNothingAndFault), {})), act(), _exit(1)),
                isOutcome, "")
        << what;
  }
}

}  // namespace

// Each case runs in a process of its own, since the guards' handlers go in once, at the first guarded access.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;

constexpr int kAsPromised = 0;  // an exit status

HOST_FUNCTION void RaiseFloatingPointSignal() {
  raise(SIGFPE);
}
HOST_FUNCTION void LetAnotherThreadTrap() {
  std::thread([] { asm volatile("int3"); }).join();
}

void Trap() {
  asm volatile("int3");
}

// Makes both guards take a fault; ends the process with status 100 when they don't.
void UseGuards() {
  int value;
  if (GuardedCopy(&value, nullptr, sizeof value) || GuardedCall(ADDRESS_OF(KeepNothingAndFault), {})) {
    _exit(100);
  }
}

volatile int calls = 0;

void Install(int signal) {
  struct sigaction action = {};
  action.sa_sigaction = [](int, siginfo_t*, void*) { calls = calls + 1; };
  action.sa_flags = SA_SIGINFO;
  sigaction(signal, &action, nullptr);
}

TEST(FormerHandlers, GetWhatIsNoFaultOfTheGuards) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process each: no guarded access has been made there yet
  constexpr int kPlainHandlerCalled = 7;
  const struct {
    const char* what;
    void (*install)();
    void (*act)();  // with the guards in; ends the process unless a signal does
    int outcome;    // an exit status, or a signal below 0
  } cases[] = {
      {"a plain handler", [] { signal(SIGFPE, [](int number) { _exit(number == SIGFPE ? kPlainHandlerCalled : 1); }); },
       [] { asm volatile("xorl %%edx, %%edx; divl %0"
                         :
                         : "r"(0)
                         : "eax", "edx", "cc"); }, kPlainHandlerCalled},
      {"none, a fault", [] { signal(SIGSEGV, SIG_DFL); }, [] { *nowhere = 1; }, -SIGSEGV},
      {"none, a trap", [] { signal(SIGTRAP, SIG_DFL); }, &Trap, -SIGTRAP},
      {"none, a sent signal", [] { signal(SIGBUS, SIG_DFL); },
       [] {
         kill(getpid(), SIGBUS);
         pause();
       },
       -SIGBUS},
      {"a signal sent during a guarded call", [] { Install(SIGFPE); },
       [] { _exit(GuardedCall(ADDRESS_OF(RaiseFloatingPointSignal), {}) && calls == 1 ? kAsPromised : 1); },
       kAsPromised},
      {"another thread's fault during one", [] { Install(SIGTRAP); },
       [] { _exit(GuardedCall(ADDRESS_OF(LetAnotherThreadTrap), {}) && calls == 1 ? kAsPromised : 1); }, kAsPromised},
  };
  for (const auto& each : cases) {
    const auto isOutcome = [&each](int status) {
      return each.outcome < 0 ? testing::KilledBySignal(-each.outcome)(status)
                              : testing::ExitedWithCode(each.outcome)(status);
    };
    EXPECT_EXIT(
        {
          each.install();
          UseGuards();
          each.act();
          _exit(1);
        },
        isOutcome, "")
        << each.what;
  }
}

}  // namespace

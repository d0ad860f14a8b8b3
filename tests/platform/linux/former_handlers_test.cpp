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

void Install(int signal, void (*handler)(int, siginfo_t*, void*), int flags = 0) {
  struct sigaction action = {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGUSR1);
  sigaction(signal, &action, nullptr);
}

bool Blocked(int signal) {
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  return sigismember(&blocked, signal) == 1;
}

volatile int calls = 0;
volatile int blockedInHandler = 0;
int blockedWithoutGuards = 0;

void Note(int signal, siginfo_t*, void*) {
  calls = calls + 1;
  blockedInHandler = (Blocked(SIGUSR1) ? 2 : 0) + (Blocked(signal) ? 1 : 0);
}

// What the system itself does is the measure: a thread sanitizer blocks more.
void InstallAndTrapWithoutGuards(int flags) {
  Install(SIGTRAP, &Note, flags);
  Trap();
  blockedWithoutGuards = blockedInHandler;
}

void TrapAndCompareMasks() {
  Trap();
  _exit(calls == 2 && blockedInHandler == blockedWithoutGuards ? kAsPromised : 1);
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
      {"a sent signal that is ignored, and a fault", [] { signal(SIGSEGV, SIG_IGN); },
       [] {
         raise(SIGSEGV);
         *nowhere = 1;
       },
       -SIGSEGV},
      {"one that wants a single call", [] { Install(SIGTRAP, &Note, static_cast<int>(SA_RESETHAND)); },
       [] {
         Trap();
         if (calls != 1 || Blocked(SIGTRAP) || Blocked(SIGUSR1)) {
           _exit(1);
         }
         Trap();
       },
       -SIGTRAP},
      {"the mask that there would be without the guards", [] { InstallAndTrapWithoutGuards(0); }, &TrapAndCompareMasks,
       kAsPromised},
      {"the mask of one that may nest", [] { InstallAndTrapWithoutGuards(SA_NODEFER); }, &TrapAndCompareMasks,
       kAsPromised},
      {"a signal sent during a guarded call", [] { Install(SIGFPE, &Note); },
       [] { _exit(GuardedCall(ADDRESS_OF(RaiseFloatingPointSignal), {}) && calls == 1 ? kAsPromised : 1); },
       kAsPromised},
      {"another thread's fault during one", [] { Install(SIGTRAP, &Note); },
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

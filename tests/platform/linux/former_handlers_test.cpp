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

class FormerHandlers : public testing::Test {
 protected:
  // A fresh process for each death test: no guarded access has been made there yet.
  FormerHandlers() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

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

void ExitWithMask(int signal, siginfo_t*, void*) {
  _exit((Blocked(SIGUSR1) ? 2 : 0) + (Blocked(signal) ? 1 : 0));
}

// What the system itself does is the measure: a thread sanitizer blocks more.
int statusWithoutGuards = 0;

bool Remember(int status) {
  statusWithoutGuards = status;
  return true;
}

bool IsAsWithoutGuards(int status) {
  return status == statusWithoutGuards;
}

TEST_F(FormerHandlers, SeeTheMaskThatTheyWouldSeeWithoutTheGuards) {
  for (const int flags : {0, SA_NODEFER}) {
    EXPECT_EXIT(
        {
          Install(SIGSEGV, &ExitWithMask, flags);
          *nowhere = 1;
        },
        Remember, "");
    EXPECT_EXIT(
        {
          Install(SIGSEGV, &ExitWithMask, flags);
          UseGuards();
          *nowhere = 1;
        },
        IsAsWithoutGuards, "");
  }
}

volatile int calls = 0;

void Count(int, siginfo_t*, void*) {
  calls = calls + 1;
}

TEST_F(FormerHandlers, GetWhatIsNoFaultOfTheGuards) {
  constexpr int kAsPromised = 0;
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
      {"one that wants a single call", [] { Install(SIGTRAP, &Count, static_cast<int>(SA_RESETHAND)); },
       [] {
         Trap();
         if (calls != 1 || Blocked(SIGTRAP) || Blocked(SIGUSR1)) {
           _exit(1);
         }
         Trap();
       },
       -SIGTRAP},
      {"a signal sent during a guarded call", [] { Install(SIGFPE, &Count); },
       [] { _exit(GuardedCall(ADDRESS_OF(RaiseFloatingPointSignal), {}) && calls == 1 ? kAsPromised : 1); },
       kAsPromised},
      {"another thread's fault during one", [] { Install(SIGTRAP, &Count); },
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

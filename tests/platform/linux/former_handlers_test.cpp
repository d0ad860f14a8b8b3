// Each case runs in a process of its own, since the guards' handlers go in once, at the first guarded access.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"
#include "tests/platform/system.h"

namespace {

using platform::GuardedCall;
using platform::GuardedCopy;
using platform::kPageSize;

class FormerHandlers : public testing::Test {
 protected:
  // A fresh process for each death test: no guarded access has been made there yet.
  FormerHandlers() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In the first page, which no system maps; not null itself, which the compiler may take for impossible.
volatile int* volatile nowhere = static_cast<volatile int*>(PointerTo(16));
HOST_FUNCTION void WriteToNowhere() {
  *nowhere = 1;
}
HOST_FUNCTION void RaiseFloatingPointSignal() {
  raise(SIGFPE);
}

// Makes both guards take a fault; ends the process with status 100 when they don't.
void UseGuards() {
  int value;
  if (GuardedCopy(&value, nullptr, sizeof value) || GuardedCall(ADDRESS_OF(WriteToNowhere), {})) {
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

unsigned char* page = nullptr;
volatile int calls = 0;

void MakePageWritable(int, siginfo_t* information, void*) {
  if (information->si_addr != page + 8) {
    _exit(101);
  }
  mprotect(page, kPageSize, PROT_READ | PROT_WRITE);
  calls = calls + 1;
}

TEST_F(FormerHandlers, AHandlerThatMendsTheFaultLetsTheProgramGoOn) {
  EXPECT_EXIT(
      {
        Pages pages(1);
        page = pages.At(0);
        Install(SIGSEGV, &MakePageWritable);
        UseGuards();
        mprotect(page, kPageSize, PROT_NONE);
        page[8] = 9;
        _exit(calls == 1 && page[8] == 9 && !Blocked(SIGSEGV) && !Blocked(SIGUSR1) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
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

TEST_F(FormerHandlers, TheMaskIsAsWithoutTheGuards) {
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

TEST_F(FormerHandlers, APlainHandlerGetsTheSignal) {
  EXPECT_EXIT(
      {
        signal(SIGFPE, [](int number) { _exit(number == SIGFPE ? 7 : 1); });
        UseGuards();
        asm volatile("xorl %%edx, %%edx; divl %0" : : "r"(0) : "eax", "edx", "cc");
      },
      testing::ExitedWithCode(7), "");
}

TEST_F(FormerHandlers, WithoutOneTheProcessDiesOfItsSignal) {
  for (const int number : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
    EXPECT_EXIT(
        {
          signal(number, SIG_DFL);
          UseGuards();
          kill(getpid(), number);
          pause();
        },
        testing::KilledBySignal(number), "");
  }
  EXPECT_EXIT(
      {
        signal(SIGSEGV, SIG_DFL);
        UseGuards();
        *nowhere = 1;
      },
      testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(
      {
        signal(SIGTRAP, SIG_DFL);
        UseGuards();
        asm volatile("int3");
        _exit(1);
      },
      testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(FormerHandlers, OnlySentSignalsCanBeIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGSEGV, SIG_IGN);
        UseGuards();
        raise(SIGSEGV);
        *nowhere = 1;
      },
      testing::KilledBySignal(SIGSEGV), "");
}

void Count(int, siginfo_t*, void*) {
  calls = calls + 1;
}

TEST_F(FormerHandlers, OneThatWantedASingleCallGetsASingleCall) {
  EXPECT_EXIT(
      {
        Install(SIGTRAP, &Count, static_cast<int>(SA_RESETHAND));
        UseGuards();
        asm volatile("int3");
        if (calls != 1) {
          _exit(1);
        }
        asm volatile("int3");
      },
      testing::KilledBySignal(SIGTRAP), "");
}

TEST_F(FormerHandlers, ASignalSentDuringAGuardedCallIsNotItsFault) {
  EXPECT_EXIT(
      {
        Install(SIGFPE, &Count);
        UseGuards();
        _exit(GuardedCall(ADDRESS_OF(RaiseFloatingPointSignal), {}) && calls == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

HOST_FUNCTION void LetAnotherThreadFault() {
  std::thread([] { asm volatile("int3"); }).join();
}

TEST_F(FormerHandlers, AFaultOfAnotherThreadIsNotTheGuardedCalls) {
  EXPECT_EXIT(
      {
        Install(SIGTRAP, &Count);
        UseGuards();
        _exit(GuardedCall(ADDRESS_OF(LetAnotherThreadFault), {}) && calls == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

struct sigaction beforeTheHosts;

void PassOn(int signal, siginfo_t* information, void* context) {
  calls = calls + 1;
  beforeTheHosts.sa_sigaction(signal, information, context);
}

TEST_F(FormerHandlers, AHandlerPutInLaterThatPassesOnKeepsTheGuards) {
  EXPECT_EXIT(
      {
        Install(SIGSEGV, [](int, siginfo_t*, void*) { _exit(calls == 3 ? 0 : 1); });
        UseGuards();
        sigaction(SIGSEGV, nullptr, &beforeTheHosts);
        Install(SIGSEGV, &PassOn);
        UseGuards();
        *nowhere = 1;
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

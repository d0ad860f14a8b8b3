// Guarded copies and calls on fault signals. The handler takes a fault of the copy routine by its address, and any
// fault of a thread that has a guarded call open; every other goes to the handler that was there before, as if ours
// were not.
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/memory.h"

namespace {

// What the call routine keeps at the lowest address of its frame.
struct GuardedCallFrame {
  GuardedCallFrame* previous;
};

// The thread's innermost open call. The handler reads it, so it must need no allocation at first use.
[[gnu::tls_model("initial-exec")]] thread_local constinit GuardedCallFrame* volatile innermostCall = nullptr;

}  // namespace

extern "C" {
// The assembled routines (guarded_access.S) and the addresses that the handler knows them by.
bool bridge_guarded_copy(void* destination, const void* source, std::size_t size) noexcept;
bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments,
                         GuardedCallFrame* volatile* innermost);
extern const char bridge_guarded_copy_end[];
extern const char bridge_guarded_copy_landing[];
extern const char bridge_guarded_call_landing[];

// AddressSanitizer's, where it is built in.
[[gnu::weak]] void __asan_unpoison_memory_region(const volatile void* address, std::size_t size);
}

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};

// What the process did about a signal before the guard came. Written before our handler is in place.
struct FormerAction {
  struct sigaction action = {};
  std::atomic<bool> spent = false;  // it asked to be called once only, and was
};

// Without a constructor to run: the load notification may come before the file's.
constinit std::array<FormerAction, std::size(kFaultSignals)> formerActions = {};

FormerAction& FormerActionOf(int signal) noexcept {
  std::size_t i = 0;
  while (kFaultSignals[i] != signal) {
    ++i;
  }
  return formerActions[i];
}

std::uintptr_t AddressOf(const char* label) noexcept {
  return reinterpret_cast<std::uintptr_t>(label);
}

bool InCopyRoutine(std::uintptr_t instruction) noexcept {
  return instruction >= reinterpret_cast<std::uintptr_t>(&bridge_guarded_copy) &&
         instruction < AddressOf(bridge_guarded_copy_end);
}

// The abandoned frames lie between the faulting stack pointer and the call's frame; AddressSanitizer still has them
// marked as in use.
void ForgetAbandonedFrames(std::uintptr_t stackPointer, std::uintptr_t frame) noexcept {
  constexpr std::uintptr_t kLargestStack = 64 << 20;
  if (__asan_unpoison_memory_region == nullptr) {
    return;
  }
  if (stackPointer >= frame || frame - stackPointer > kLargestStack) {
    return;
  }
  __asan_unpoison_memory_region(
      reinterpret_cast<void*>(stackPointer),  // NOLINT(performance-no-int-to-ptr): registers hold numbers
      frame - stackPointer);
}

// Sends the faulting thread on at the landing of the guard the fault belongs to. False when it belongs to none.
bool Land(int signal, const siginfo_t& information, ucontext_t& context) noexcept {
  const bool raisedByTheProcessor = information.si_code > 0;
  if (!raisedByTheProcessor) {
    return false;
  }
  greg_t* registers = context.uc_mcontext.gregs;
  const bool accessFault = signal == SIGSEGV || signal == SIGBUS;
  if (accessFault && InCopyRoutine(static_cast<std::uintptr_t>(registers[REG_RIP]))) {
    registers[REG_RIP] = static_cast<greg_t>(AddressOf(bridge_guarded_copy_landing));
    return true;
  }
  if (GuardedCallFrame* const frame = innermostCall; frame != nullptr) {
    const auto frameAddress = reinterpret_cast<std::uintptr_t>(frame);
    ForgetAbandonedFrames(static_cast<std::uintptr_t>(registers[REG_RSP]), frameAddress);
    // Flags that a function of the host may have left set would fault again at the landing.
    constexpr greg_t kTrapFlag = 1 << 8;
    constexpr greg_t kAlignmentCheckFlag = 1 << 18;
    registers[REG_EFL] &= ~(kTrapFlag | kAlignmentCheckFlag);
    registers[REG_RSP] = static_cast<greg_t>(frameAddress);
    registers[REG_RIP] = static_cast<greg_t>(AddressOf(bridge_guarded_call_landing));
    return true;
  }
  return false;
}

// Ends the process by the signal itself, as if there had never been a handler.
void DieOf(int signal, siginfo_t* information) noexcept {
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  syscall(SYS_rt_tgsigqueueinfo, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), signal, information);
}

void PassOn(int signal, siginfo_t* information, void* context) noexcept {
  FormerAction& former = FormerActionOf(signal);
  const struct sigaction& action = former.action;
  const bool spent = (static_cast<unsigned>(action.sa_flags) & SA_RESETHAND) != 0 && former.spent.exchange(true);
  if (action.sa_handler == SIG_IGN && information->si_code <= 0) {
    return;
  }
  // The system lets nobody ignore a fault.
  if (spent || action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN) {
    return DieOf(signal, information);
  }

  // The system takes this back when our handler returns.
  sigset_t blocked = action.sa_mask;
  if ((action.sa_flags & SA_NODEFER) == 0) {
    sigaddset(&blocked, signal);
  }
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  if ((action.sa_flags & SA_SIGINFO) != 0) {
    action.sa_sigaction(signal, information, context);
  } else {
    action.sa_handler(signal);
  }
}

void OnFault(int signal, siginfo_t* information, void* context) {
  if (!Land(signal, *information, *static_cast<ucontext_t*>(context))) {
    PassOn(signal, information, context);
  }
}

bool InstallHandlers() noexcept {
  for (const int signal : kFaultSignals) {
    struct sigaction& former = FormerActionOf(signal).action;
    sigaction(signal, nullptr, &former);
    struct sigaction ours = {};
    ours.sa_sigaction = &OnFault;
    sigemptyset(&ours.sa_mask);
    // Whether a signal that is sent, not raised, breaks off a waiting system call stays as it was.
    const bool breaksOffWaits = former.sa_handler != SIG_IGN && (former.sa_flags & SA_RESTART) == 0;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | (breaksOffWaits ? 0 : SA_RESTART);
    sigaction(signal, &ours, nullptr);
  }
  return true;
}

void EnsureHandlers() noexcept {
  [[maybe_unused]] static const bool installed = InstallHandlers();
}

constinit std::atomic<bool> copyIsReady = false;  // the handlers are in place

// Apart from the later copies, which would otherwise keep their arguments on the stack, a quarter of their time.
[[gnu::noinline]] bool FirstCopy(void* destination, const void* source, std::size_t size) noexcept {
  EnsureHandlers();
  copyIsReady = true;
  return bridge_guarded_copy(destination, source, size);
}

}  // namespace

namespace platform {

bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept {
  return copyIsReady ? bridge_guarded_copy(destination, source, size) : FirstCopy(destination, source, size);
}

bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept {
  EnsureHandlers();
  GuardedCallFrame* const outer = innermostCall;
  try {
    return bridge_guarded_call(function, arguments.data(), &innermostCall);
  } catch (...) {
    innermostCall = outer;
    return false;
  }
}

}  // namespace platform

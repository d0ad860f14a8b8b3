// Guarded copies and calls, built on a handler for fault signals. The handler deals with faults in the copy routine and
// on threads inside a guarded call. It passes every other signal to the previous handler.
#include <setjmp.h>  // NOLINT(modernize-deprecated-headers): sigsetjmp is not in the standard's header
#include <ucontext.h>

#include <array>
#include <atomic>
#include <cfenv>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

extern "C" {
// The copy routine, its end, and the address where it continues after a fault (guarded_access.S).
bool bridge_guarded_copy(void* destination, const void* source, std::size_t size) noexcept;
extern const char bridge_guarded_copy_end[];
extern const char bridge_guarded_copy_landing[];
}

namespace {

using HostFunction = __attribute__((ms_abi)) void (*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t);

// The thread's innermost open guarded call. The fault handler reads it, so its first use must not allocate.
[[gnu::tls_model("initial-exec")]] thread_local constinit sigjmp_buf* volatile innermostCall = nullptr;

// The previous handlers, indexed by signal. Initialised at compile time, because a constructor that ran later would
// clear the saved handlers.
constinit struct sigaction formerActions[NSIG] = {};

constinit std::atomic<bool> handlersAreInstalled = false;

bool IsInCopyRoutine(greg_t instruction) noexcept {
  return instruction >= reinterpret_cast<greg_t>(&bridge_guarded_copy) &&
         instruction < reinterpret_cast<greg_t>(bridge_guarded_copy_end);
}

void PassOn(int signal, siginfo_t* information, void* context) noexcept {
  const struct sigaction& former = formerActions[signal];
  if ((former.sa_flags & SA_SIGINFO) != 0) {
    former.sa_sigaction(signal, information, context);
  } else if (former.sa_handler != SIG_DFL && former.sa_handler != SIG_IGN) {
    former.sa_handler(signal);
  } else {
    sigaction(signal, &former, nullptr);
    raise(signal);
  }
}

void OnFault(int signal, siginfo_t* information, void* context) {
  ucontext_t& interrupted = *static_cast<ucontext_t*>(context);
  greg_t& instruction = interrupted.uc_mcontext.gregs[REG_RIP];
  const bool raisedByTheProcessor = information->si_code > 0;
  if (raisedByTheProcessor && IsInCopyRoutine(instruction)) {
    instruction = reinterpret_cast<greg_t>(bridge_guarded_copy_landing);
  } else if (sigjmp_buf* const call = innermostCall; raisedByTheProcessor && call != nullptr) {
    // Unlike a return from the handler, siglongjmp does not restore the signal mask. Under a sanitizer, the handler
    // runs with all signals blocked.
    pthread_sigmask(SIG_SETMASK, &interrupted.uc_sigmask, nullptr);
    siglongjmp(*call, 1);
  } else {
    PassOn(signal, information, context);
  }
}

bool InstallHandlers() noexcept {
  struct sigaction ours = {};
  ours.sa_sigaction = &OnFault;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESTART;
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
    sigaction(signal, nullptr, &formerActions[signal]);
    sigaction(signal, &ours, nullptr);
  }
  handlersAreInstalled = true;
  return true;
}

void EnsureHandlers() noexcept {
  [[maybe_unused]] static const bool installed = InstallHandlers();
}

// Not inlined: inlining would make every later copy save its arguments on the stack and take a quarter longer.
[[gnu::noinline]] bool FirstCopy(void* destination, const void* source, std::size_t size) noexcept {
  EnsureHandlers();
  return bridge_guarded_copy(destination, source, size);
}

// Returns false if `function` faults. Exceptions thrown by `function` propagate.
bool CallUnlessItFaults(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) {
  sigjmp_buf call;
  if (sigsetjmp(call, 0) != 0) {
    return false;
  }
  innermostCall = &call;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the host's functions are known as numbers
  reinterpret_cast<HostFunction>(function)(arguments[0], arguments[1], arguments[2], arguments[3]);
  return true;
}

}  // namespace

namespace platform {

bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept {
  return handlersAreInstalled ? bridge_guarded_copy(destination, source, size) : FirstCopy(destination, source, size);
}

bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept {
  EnsureHandlers();
  sigjmp_buf* const outer = innermostCall;
  std::fenv_t arithmetic;
  std::fegetenv(&arithmetic);
  bool returned = false;
  try {
    returned = CallUnlessItFaults(function, arguments);
  } catch (...) {
  }
  innermostCall = outer;
  if (!returned) {
    std::fesetenv(&arithmetic);
  }
  return returned;
}

}  // namespace platform

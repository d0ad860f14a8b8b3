#include "tests/wild_memory/host_faults.h"

#include <unistd.h>

#include <csignal>
#include <string_view>

namespace host_faults {
namespace {

struct sigaction former = {};

void Take(Taker taker, int signal, siginfo_t* information, void* context) {
  if (Mend(taker, reinterpret_cast<std::uintptr_t>(information->si_addr))) {
    return;
  }
  if (taker == Taker::After) {
    return former.sa_sigaction(signal, information, context);
  }
  constexpr std::string_view kMessage = "a fault that is nobody's has reached the host's first handler\n";
  static_cast<void>(!write(STDERR_FILENO, kMessage.data(), kMessage.size()));
  _exit(3);
}

template <Taker taker>
void Handle(int signal, siginfo_t* information, void* context) {
  Take(taker, signal, information, context);
}

}  // namespace

void InstallHandler(Taker taker) {
  struct sigaction action = {};
  action.sa_sigaction = taker == Taker::Before ? &Handle<Taker::Before> : &Handle<Taker::After>;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &former);
}

bool FaultInFunction() {
  return true;  // signals have no such handlers
}

}  // namespace host_faults

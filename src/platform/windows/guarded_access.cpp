// Guarded copies and calls on structured exceptions: the assembled routines carry the handlers with them. The system
// finds the call's by asking the frames on the stack one after the other; where a function has lost its way on the
// stack, a handler that is asked before any frame takes the exception instead.
#include "platform/memory.h"

#include <malloc.h>
#include <windows.h>

extern "C" {
// guarded_access.S
bool bridge_guarded_copy(void* destination, const void* source, std::size_t size) noexcept;
bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments, std::uintptr_t* frame);
extern const char bridge_guarded_call_return[];   // where the function returns to
extern const char bridge_guarded_call_landing[];  // where a call that is given up goes on, with rsp at its frame
}

namespace platform {
namespace {

// GCC's C++ exceptions: their frames can only be unwound by GCC's own handlers, on the way to a C++ handler.
constexpr DWORD kGccThrow = 0x20474343;
constexpr DWORD kPlainFlags = 0x202;
constexpr ULONG kRoomForHandling = 64 << 10;  // of an exception, with all registers that processors have by now

// A call that is under way.
struct OpenCall {
  OpenCall* outer;       // of the same thread
  std::uintptr_t frame;  // 0: not set up yet
  bool isWalked;         // its frames are being looked at
  bool usedUpStack;      // its function did
};

// The thread's innermost open call lies in this slot of its.
constinit DWORD openCalls = TLS_OUT_OF_INDEXES;

OpenCall* InnermostOpenCall() noexcept {
  const DWORD error = GetLastError();
  auto* const call = static_cast<OpenCall*>(TlsGetValue(openCalls));
  SetLastError(error);
  return call;
}

struct Stack {
  std::uintptr_t lowest, end;
};

// Of the thread, or of the fiber that it runs.
Stack CurrentStack() noexcept {
  ULONG_PTR lowest = 0;
  ULONG_PTR end = 0;
  GetCurrentThreadStackLimits(&lowest, &end);
  return {lowest, end};
}

// A guard page is one until it is touched. It may be where the stack of one of the host's threads ends: without it, the
// system would no longer make that longer.
void PutBackGuard(const void* page) noexcept {
  MEMORY_BASIC_INFORMATION pages;
  DWORD previous = 0;
  if (VirtualQuery(page, &pages, sizeof pages) == sizeof pages) {
    VirtualProtect(pages.BaseAddress, 1, pages.Protect | PAGE_GUARD, &previous);
  }
}

// What an exception that is taken leaves to be put right.
void NoteDamage(const EXCEPTION_RECORD& record) noexcept {
  if (record.ExceptionCode == EXCEPTION_GUARD_PAGE && record.NumberParameters >= 2) {
    PutBackGuard(reinterpret_cast<const void*>(record.ExceptionInformation[1]));
  }
  if (OpenCall* const call = InnermostOpenCall(); record.ExceptionCode == EXCEPTION_STACK_OVERFLOW && call != nullptr) {
    call->usedUpStack = true;
  }
}

// Goes from frame to frame up to the call's, as the system does, and offers each handler on the way until `takes` is
// true of one. `at` is then where it has come to, or where the way is lost.
template <class Takes>
bool OfferToHandlers(const Stack& stack, std::uintptr_t frame, CONTEXT& at, const Takes& takes) noexcept {
  for (std::uintptr_t below = stack.lowest; at.Rsp >= below && at.Rsp < frame;) {
    below = at.Rsp + sizeof(DWORD64);
    DISPATCHER_CONTEXT step = {};
    step.ControlPc = at.Rip;
    step.FunctionEntry = RtlLookupFunctionEntry(step.ControlPc, &step.ImageBase, nullptr);
    if (step.FunctionEntry == nullptr) {  // nothing on the stack but where to return to
      at.Rip = *reinterpret_cast<const DWORD64*>(at.Rsp);
      at.Rsp += sizeof(DWORD64);
      continue;
    }
    step.ContextRecord = &at;
    step.LanguageHandler = RtlVirtualUnwind(UNW_FLAG_EHANDLER, step.ImageBase, step.ControlPc, step.FunctionEntry, &at,
                                            &step.HandlerData, &step.EstablisherFrame, nullptr);
    const bool isBelow = step.EstablisherFrame >= stack.lowest && step.EstablisherFrame < frame;
    if (step.LanguageHandler != nullptr && isBelow && takes(step)) {
      return true;
    }
  }
  return false;
}

enum class Way {
  LeadsOn,  // the system will find who takes the exception
  Taken,    // a handler below the place where the way is lost has taken it, and execution goes on where it said
  Lost,     // the exception would end the process
};

// Looking may fault by itself, on what it takes for a stack: this is asked about that first, and it says the same.
Way FollowWay(OpenCall& call, const EXCEPTION_POINTERS& exception) noexcept {
  if (call.isWalked) {
    return Way::Lost;
  }
  const Stack stack = CurrentStack();
  if (call.frame < stack.lowest || call.frame >= stack.end) {
    return Way::LeadsOn;  // the function has gone to a fiber, whose exceptions are its own
  }
  call.isWalked = true;
  CONTEXT at = *exception.ContextRecord;
  OfferToHandlers(stack, call.frame, at, [](const DISPATCHER_CONTEXT&) { return false; });
  Way way = Way::LeadsOn;
  if (at.Rsp != call.frame || at.Rip != reinterpret_cast<std::uintptr_t>(bridge_guarded_call_return)) {
    at = *exception.ContextRecord;
    const bool isTaken = OfferToHandlers(stack, call.frame, at, [&](DISPATCHER_CONTEXT& step) {
      call.isWalked = false;  // a handler may fault and go on, or never return
      const EXCEPTION_DISPOSITION answer = step.LanguageHandler(
          exception.ExceptionRecord, reinterpret_cast<void*>(step.EstablisherFrame), exception.ContextRecord, &step);
      call.isWalked = true;
      return answer == ExceptionContinueExecution;
    });
    way = isTaken ? Way::Taken : Way::Lost;
  }
  call.isWalked = false;
  return way;
}

// Gives a call up whose exception would end the process, since no handler on the stack can be found. Those that the
// system would have come to on the way are asked first.
LONG CALLBACK TakeLost(EXCEPTION_POINTERS* exception) noexcept {
  OpenCall* const call = InnermostOpenCall();
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const bool canTell = code != kGccThrow && code != EXCEPTION_STACK_OVERFLOW;  // which leaves no room to look around
  if (call == nullptr || call->frame == 0 || !canTell) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  switch (FollowWay(*call, *exception)) {
    case Way::LeadsOn:
      return EXCEPTION_CONTINUE_SEARCH;
    case Way::Taken:
      return EXCEPTION_CONTINUE_EXECUTION;
    case Way::Lost:
      break;
  }
  NoteDamage(*exception->ExceptionRecord);
  CONTEXT& context = *exception->ContextRecord;
  context.Rsp = call->frame;
  context.Rip = reinterpret_cast<std::uintptr_t>(bridge_guarded_call_landing);
  context.EFlags = kPlainFlags;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// For good: like all of the library, the handler stays until the process ends. It is asked after those that the host
// has put in before.
bool TakeLostStacks() noexcept {
  openCalls = TlsAlloc();
  return AddVectoredExceptionHandler(0, &TakeLost) != nullptr;
}

}  // namespace

// Asked by the scopes of guarded_access.S.
extern "C" LONG bridge_wants_exception(const EXCEPTION_POINTERS* exception, void* /*frame*/) noexcept {
  if (exception->ExceptionRecord->ExceptionCode == kGccThrow) {
    return EXCEPTION_CONTINUE_SEARCH;  // GuardedCall has a handler
  }
  NoteDamage(*exception->ExceptionRecord);
  return EXCEPTION_EXECUTE_HANDLER;
}

bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept {
  return bridge_guarded_copy(destination, source, size);
}

bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept {
  [[maybe_unused]] static const bool takesLostStacks = TakeLostStacks();
  ULONG room = kRoomForHandling;
  SetThreadStackGuarantee(&room);  // for a function that uses up the rest
  OpenCall call = {static_cast<OpenCall*>(TlsGetValue(openCalls)), 0, false, false};
  TlsSetValue(openCalls, &call);
  bool returned = false;
  try {
    returned = bridge_guarded_call(function, arguments.data(), &call.frame);
  } catch (...) {
  }
  TlsSetValue(openCalls, call.outer);
  if (call.usedUpStack) {
    _resetstkoflw();  // the page that tells of the end: without it, the next time would end the process
  }
  return returned;
}

}  // namespace platform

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

// A guard page is one until it is touched. It may be where the stack of one of the host's threads ends: without it, the
// system would no longer make that longer.
void PutBackGuard(const void* page) noexcept {
  MEMORY_BASIC_INFORMATION pages;
  DWORD previous = 0;
  if (VirtualQuery(page, &pages, sizeof pages) == sizeof pages) {
    VirtualProtect(pages.BaseAddress, 1, pages.Protect | PAGE_GUARD, &previous);
  }
}

// Whether the system, going from frame to frame, comes to that of the call.
bool LeadsTo(std::uintptr_t frame, CONTEXT at) noexcept {
  ULONG_PTR lowest = 0;
  ULONG_PTR highest = 0;
  GetCurrentThreadStackLimits(&lowest, &highest);
  for (std::uintptr_t below = lowest; at.Rsp >= below && at.Rsp < frame;) {
    below = at.Rsp + sizeof(std::uint64_t);
    DWORD64 image = 0;
    if (auto* const function = RtlLookupFunctionEntry(at.Rip, &image, nullptr); function != nullptr) {
      void* data = nullptr;
      DWORD64 established = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, image, at.Rip, function, &at, &data, &established, nullptr);
    } else {  // nothing on the stack but where to return to
      at.Rip = *reinterpret_cast<const DWORD64*>(at.Rsp);
      at.Rsp += sizeof(DWORD64);
    }
  }
  return at.Rsp == frame && at.Rip == reinterpret_cast<std::uintptr_t>(bridge_guarded_call_return);
}

// The look itself may fault on what it takes for a stack; that says the same, and this is asked about it first.
bool IsLost(OpenCall& call, const EXCEPTION_POINTERS& exception) noexcept {
  if (call.isWalked) {
    return true;
  }
  call.isWalked = true;
  const bool leads = LeadsTo(call.frame, *exception.ContextRecord);
  call.isWalked = false;
  return !leads;
}

// Gives a call up whose exception would end the process, since no handler on the stack can be found.
LONG CALLBACK TakeLost(EXCEPTION_POINTERS* exception) noexcept {
  OpenCall* const call = InnermostOpenCall();
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const bool canTell = code != kGccThrow && code != EXCEPTION_STACK_OVERFLOW;  // which leaves no room to look around
  if (call == nullptr || call->frame == 0 || !canTell || !IsLost(*call, *exception)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  CONTEXT& context = *exception->ContextRecord;
  context.Rsp = call->frame;
  context.Rip = reinterpret_cast<std::uintptr_t>(bridge_guarded_call_landing);
  context.EFlags = kPlainFlags;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// For good: like all of the library, the handler stays until the process ends. It is asked after those of the host.
bool TakeLostStacks() noexcept {
  openCalls = TlsAlloc();
  return AddVectoredExceptionHandler(0, &TakeLost) != nullptr;
}

}  // namespace

// Asked by the scopes of guarded_access.S.
extern "C" bool bridge_wants_exception(const EXCEPTION_POINTERS* exception, void* /*frame*/) noexcept {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  switch (record.ExceptionCode) {
    case kGccThrow:  // GuardedCall has a handler
      return false;
    case EXCEPTION_GUARD_PAGE:
      if (record.NumberParameters >= 2) {
        PutBackGuard(reinterpret_cast<const void*>(record.ExceptionInformation[1]));
      }
      return true;
    case EXCEPTION_STACK_OVERFLOW:
      if (OpenCall* const call = InnermostOpenCall(); call != nullptr) {
        call->usedUpStack = true;
      }
      return true;
    default:
      return true;
  }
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

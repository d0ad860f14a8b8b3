// Guarded copies and calls, built on structured exceptions. The scopes in guarded_access.S catch every exception that
// no inner frame handles. docs/decisions/0001 lists the faults that can't be survived.
#include <malloc.h>
#include <windows.h>

#include "platform/memory.h"

extern "C" {
// guarded_access.S
bool bridge_guarded_copy(void* destination, const void* source, std::size_t size) noexcept;
bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments, DWORD* exceptionCode) noexcept;
// The first byte of this library's image. Defined by the linker.
extern const IMAGE_DOS_HEADER __ImageBase;
}

namespace platform {
namespace {

// Bytes of stack reserved for handling an exception: enough for a copy of all registers of current processors.
constexpr ULONG kHandlingStackBytes = 64 << 10;

bool IsOwnCode(const void* instruction) noexcept {
  DWORD64 image = 0;
  RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(instruction), &image, nullptr);
  return image == reinterpret_cast<DWORD64>(&__ImageBase);
}

// Touching a guard page removes its guard. If the page is the end of a host thread's stack, that stack can't grow until
// the guard is back.
void PutBackGuard(const void* page) noexcept {
  MEMORY_BASIC_INFORMATION pages;
  DWORD previous = 0;
  if (VirtualQuery(page, &pages, sizeof pages) == sizeof pages) {
    VirtualProtect(pages.BaseAddress, 1, pages.Protect | PAGE_GUARD, &previous);
  }
}

}  // namespace

// The exception filter of the scopes in guarded_access.S: catches every exception. If this library's own code (the copy
// or the signature search) touched a guard page, it also restores the guard.
extern "C" LONG bridge_take_exception(const EXCEPTION_POINTERS* exception, void* /*frame*/) noexcept {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (record.ExceptionCode == EXCEPTION_GUARD_PAGE && record.NumberParameters >= 2 &&
      IsOwnCode(record.ExceptionAddress)) {
    PutBackGuard(reinterpret_cast<const void*>(record.ExceptionInformation[1]));
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

bool GuardedCopy(void* destination, const void* source, std::size_t size) noexcept {
  return bridge_guarded_copy(destination, source, size);
}

bool GuardedCall(std::uintptr_t function, const std::array<std::uint64_t, 4>& arguments) noexcept {
  ULONG room = kHandlingStackBytes;
  SetThreadStackGuarantee(&room);  // reserves stack to handle a host function's stack overflow
  DWORD exceptionCode = 0;
  const bool returned = bridge_guarded_call(function, arguments.data(), &exceptionCode);
  if (exceptionCode == EXCEPTION_STACK_OVERFLOW) {
    _resetstkoflw();  // restores the guard page; without it the next overflow would end the process
  }
  return returned;
}

}  // namespace platform

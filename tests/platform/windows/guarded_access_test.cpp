#include <gtest/gtest.h>
#include <windows.h>

#include "platform/memory.h"
#include "tests/platform/host_functions.h"

namespace {

using platform::GuardedCall;

void Raise(std::uint64_t code, std::uint64_t flags, std::uint64_t count, const ULONG_PTR* arguments) {
  RaiseException(static_cast<DWORD>(code), static_cast<DWORD>(flags), static_cast<DWORD>(count), arguments);
}

void Read(const volatile unsigned char* byte) {
  static_cast<void>(*byte);
}

// Uses large frames, so that the stack overflows after a few calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
void OverflowTheStack(const volatile unsigned char* below) {
  volatile unsigned char room[64 << 10];
  room[0] = *below;
  OverflowTheStack(room + *below);
  room[1] = room[0];
}
#pragma GCC diagnostic pop

// Faults, handles its own fault and returns, as the host's functions may do.
extern "C" void HandleOwnFault();
asm(R"(
        .intel_syntax noprefix
        .text
        .globl  HandleOwnFault
        .seh_proc HandleOwnFault
HandleOwnFault:
        sub     rsp, 40
        .seh_stackalloc 40
        .seh_endprologue
own_begin:
        xor     eax, eax
        mov     qword ptr [rax], rax
own_end:
        ud2
own_landing:
        add     rsp, 40
        ret
        .seh_handler __C_specific_handler, @except
        .seh_handlerdata
        .long   1
        .rva    own_begin, own_end
        .long   1
        .rva    own_landing
        .text
        .seh_endproc
        .att_syntax
)");

TEST(WindowsGuardedCall, SurvivesEveryException) {
  const unsigned char zeroByte = 0;
  const ULONG_PTR junk[][16] = {{0x1234'5678'9ABC}, {reinterpret_cast<ULONG_PTR>(&junk)}};
  const Pages page(1);
  const ULONG_PTR pageAccess[] = {0, page.AddressOf(0)};
  constexpr DWORD kGccThrow = 0x20474343, kGccForcedUnwind = 0x21474343, kVisualCppThrow = 0xE06D7363;
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(HandleOwnFault), {}));
    EXPECT_FALSE(GuardedCall(ADDRESS_OF(OverflowTheStack), {reinterpret_cast<std::uintptr_t>(&zeroByte)}));
    EXPECT_FALSE(GuardedCall(ADDRESS_OF(Raise), {EXCEPTION_GUARD_PAGE, 0, 2, ADDRESS_OF(pageAccess)}));
    EXPECT_TRUE(GuardedCall(ADDRESS_OF(Read), {page.AddressOf(0)}))
        << "the page named by the exception is no guard page";
    for (const std::uint64_t code :
         {EXCEPTION_ACCESS_VIOLATION, EXCEPTION_IN_PAGE_ERROR, EXCEPTION_GUARD_PAGE, EXCEPTION_BREAKPOINT,
          EXCEPTION_SINGLE_STEP, EXCEPTION_STACK_OVERFLOW, kGccThrow, kGccForcedUnwind, kVisualCppThrow, DWORD{1}}) {
      for (const std::uint64_t flags : {0UL, DWORD{EXCEPTION_NONCONTINUABLE}}) {
        for (const std::uint64_t count : {0U, 1U, 4U}) {
          for (const ULONG_PTR(&arguments)[16] : junk) {
            EXPECT_FALSE(GuardedCall(ADDRESS_OF(Raise), {code, flags, count, ADDRESS_OF(arguments)})) << code;
          }
        }
      }
    }
  }
}

}  // namespace

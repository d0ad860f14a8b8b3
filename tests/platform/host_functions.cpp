#include "tests/platform/host_functions.h"

#include "platform/memory.h"

extern "C" HOST_FUNCTION void CallGuarded(std::uintptr_t function) {
  static_cast<void>(platform::GuardedCall(function, {}));
}

// clang-format off: one instruction per line
[[gnu::naked]] HOST_FUNCTION void KeepNothingAndReturn() {
  asm(R"(
        .intel_syntax noprefix
        mov     rax, -1
        .irp    offset, 8, 16, 24, 32
        mov     qword ptr [rsp + \offset], rax
        .endr
        .irp    register, rcx, rdx, r8, r9, r10, r11
        mov     \register, rax
        .endr
        .irp    number, 0, 1, 2, 3, 4, 5
        movq    xmm\number, rax
        .endr
        ret
        .att_syntax
  )");
}

[[gnu::naked]] HOST_FUNCTION void KeepNothingAndFault() {
  asm(R"(
        .intel_syntax noprefix
        mov     rax, -1
        .irp    register, rbx, rbp, rdi, rsi, r12, r13, r14, r15
        mov     \register, rax
        .endr
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        movq    xmm\number, rax
        .endr
        mov     dword ptr [rsp + 8], 0xE000      # flush to zero, round toward zero, all exceptions unmasked
        ldmxcsr dword ptr [rsp + 8]
        mov     word ptr [rsp + 8], 0x0F40
        fldcw   word ptr [rsp + 8]
        std
        xor     eax, eax
        mov     qword ptr [rax], rax
        .att_syntax
  )");
}

[[gnu::naked]] HOST_FUNCTION std::uint64_t ChangedRegisters(std::uintptr_t) {
  asm(R"(
        .intel_syntax noprefix
        .irp    register, rbx, rbp, rdi, rsi, r12, r13, r14, r15
        push    \register
        mov     \register, 0x22222222
        .endr
        sub     rsp, 200
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        movaps  xmmword ptr [rsp + 32 + 16 * (\number - 6)], xmm\number
        movq    xmm\number, rbx
        .endr
        call    CallGuarded
        xor     eax, eax
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        movq    rcx, xmm\number
        xor     rcx, 0x22222222
        or      rax, rcx
        movaps  xmm\number, xmmword ptr [rsp + 32 + 16 * (\number - 6)]
        .endr
        add     rsp, 200
        .irp    register, r15, r14, r13, r12, rsi, rdi, rbp, rbx
        xor     \register, 0x22222222
        or      rax, \register
        pop     \register
        .endr
        ret
        .att_syntax
  )");
}
// clang-format on

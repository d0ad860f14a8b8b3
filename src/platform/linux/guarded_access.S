// The copy routine. After a fault in this routine, the fault handler resumes execution at the landing.
        .intel_syntax noprefix
        .text

// bool bridge_guarded_copy(void* destination, const void* source, std::size_t size)
        .globl  bridge_guarded_copy, bridge_guarded_copy_end, bridge_guarded_copy_landing
        .hidden bridge_guarded_copy, bridge_guarded_copy_end, bridge_guarded_copy_landing
        .type   bridge_guarded_copy, @function
        .p2align 4
bridge_guarded_copy:
        .cfi_startproc
        // The body is shared with Windows and expects the arguments in the registers that Windows uses.
        mov     rcx, rdi
        mov     r8, rdx
        mov     rdx, rsi
#include "platform/copy_bytes.inc"
bridge_guarded_copy_end:
bridge_guarded_copy_landing:
        xor     eax, eax
        ret
        .cfi_endproc
        .size   bridge_guarded_copy, . - bridge_guarded_copy

        .section .note.GNU-stack, "", @progbits

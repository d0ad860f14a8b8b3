// The two routines that memory may fault under. The fault handler knows them by their addresses and sends a faulting
// thread on at their landings.
        .intel_syntax noprefix
        .text

// bool bridge_guarded_copy(void* destination, const void* source, std::size_t size)
        .globl  bridge_guarded_copy, bridge_guarded_copy_end, bridge_guarded_copy_landing
        .hidden bridge_guarded_copy, bridge_guarded_copy_end, bridge_guarded_copy_landing
        .type   bridge_guarded_copy, @function
        .p2align 4
bridge_guarded_copy:
        .cfi_startproc
        // To where the body, which is the same on both systems, takes its arguments from.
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

// bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments, GuardedCallFrame** innermost)
// rdi, rsi, rdx as everywhere on this system; the called function gets its arguments the Windows way. A function that
// faults can't give back what it keeps for its caller, so all of that lies in this frame, from the lowest address:
// previous frame, `innermost`, control words of SSE and x87, r15, r14, r13, r12, rbx, rbp.
        .macro  keep register
        push    \register
        .cfi_adjust_cfa_offset 8
        .cfi_rel_offset \register, 0
        .endm
        .macro  give_back register
        pop     \register
        .cfi_adjust_cfa_offset -8
        .cfi_restore \register
        .endm

        .globl  bridge_guarded_call, bridge_guarded_call_landing
        .hidden bridge_guarded_call, bridge_guarded_call_landing
        .type   bridge_guarded_call, @function
        .p2align 4
bridge_guarded_call:
        .cfi_startproc
        keep    rbp
        keep    rbx
        keep    r12
        keep    r13
        keep    r14
        keep    r15
        sub     rsp, 8
        .cfi_adjust_cfa_offset 8
        stmxcsr dword ptr [rsp]
        fnstcw  word ptr [rsp + 4]
        push    rdx
        .cfi_adjust_cfa_offset 8
        push    qword ptr [rdx]
        .cfi_adjust_cfa_offset 8
        mov     qword ptr [rdx], rsp            // from here on a fault on this thread is this call's

        mov     rax, rdi
        mov     rcx, qword ptr [rsi]
        mov     rdx, qword ptr [rsi + 8]
        mov     r8, qword ptr [rsi + 16]
        mov     r9, qword ptr [rsi + 24]
        sub     rsp, 32                         // where the function may store its register arguments
        .cfi_adjust_cfa_offset 32
        call    rax
        add     rsp, 32
        .cfi_adjust_cfa_offset -32
        mov     eax, 1

leave_call:
        pop     rcx
        .cfi_adjust_cfa_offset -8
        pop     rdx
        .cfi_adjust_cfa_offset -8
        mov     qword ptr [rdx], rcx
        add     rsp, 8
        .cfi_adjust_cfa_offset -8
        .cfi_remember_state
        give_back r15
        give_back r14
        give_back r13
        give_back r12
        give_back rbx
        give_back rbp
        ret

// The fault handler has put rsp back at the frame.
bridge_guarded_call_landing:
        .cfi_restore_state
        .cfi_adjust_cfa_offset 16
        cld
        ldmxcsr dword ptr [rsp + 16]
        fninit
        fldcw   word ptr [rsp + 20]
        xor     eax, eax
        jmp     leave_call
        .cfi_endproc
        .size   bridge_guarded_call, . - bridge_guarded_call

        .section .note.GNU-stack, "", @progbits

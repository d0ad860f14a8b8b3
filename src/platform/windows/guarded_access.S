// The copy routine and the call routine, each with its own exception scope. An exception that no inner frame handles
// goes to bridge_take_exception (guarded_access.cpp). Execution then continues at the scope's landing, with the
// exception's code in eax.
        .intel_syntax noprefix
        .text

        .macro  scope begin, end, landing
        .seh_handler __C_specific_handler, @except
        .seh_handlerdata
        .long   1
        .rva    \begin, \end, bridge_take_exception, \landing
        .text
        .endm

// bool bridge_guarded_copy(void* destination, const void* source, std::size_t size)
        .globl  bridge_guarded_copy
        .def    bridge_guarded_copy; .scl 2; .type 32; .endef
        .p2align 4
        .seh_proc bridge_guarded_copy
bridge_guarded_copy:
        .seh_endprologue
copy_begin:
#include "platform/copy_bytes.inc"
copy_end:
copy_landing:
        xor     eax, eax
        ret
        scope   copy_begin, copy_end, copy_landing
        .seh_endproc

// bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments, DWORD* exceptionCode)
// A function that faults does not restore its caller's registers, so this frame saves them. From rsp up, the frame
// contains the function's shadow space, the control words of SSE and x87, the argument exceptionCode, xmm6 to xmm15 and
// the general registers.
        .set    kControlWords, 32
        .set    kExceptionCode, kControlWords + 8
        .set    kVectors, kControlWords + 16
        .set    kFrame, kVectors + 160 + 8      // 8 bytes to keep rsp a multiple of 16

        .macro  save register
        push    \register
        .seh_pushreg \register
        .endm
        .macro  save_vector number
        movaps  xmmword ptr [rsp + kVectors + 16 * (\number - 6)], xmm\number
        .seh_savexmm xmm\number, kVectors + 16 * (\number - 6)
        .endm
        .macro  restore_vector number
        movaps  xmm\number, xmmword ptr [rsp + kVectors + 16 * (\number - 6)]
        .endm

        .globl  bridge_guarded_call
        .def    bridge_guarded_call; .scl 2; .type 32; .endef
        .p2align 4
        .seh_proc bridge_guarded_call
bridge_guarded_call:
        .irp    register, rbp, rbx, rdi, rsi, r12, r13, r14, r15
        save    \register
        .endr
        sub     rsp, kFrame
        .seh_stackalloc kFrame
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        save_vector \number
        .endr
        .seh_endprologue
        stmxcsr dword ptr [rsp + kControlWords]
        fnstcw  word ptr [rsp + kControlWords + 4]
        mov     qword ptr [rsp + kExceptionCode], r8

        mov     rax, rcx
        mov     r10, rdx
        mov     rcx, qword ptr [r10]
        mov     rdx, qword ptr [r10 + 8]
        mov     r8, qword ptr [r10 + 16]
        mov     r9, qword ptr [r10 + 24]
call_begin:
        call    rax
        nop                                     // the return address must be in the scope, not in an epilogue
call_end:
        mov     eax, 1

leave_call:
        add     rsp, kFrame
        .irp    register, r15, r14, r13, r12, rsi, rdi, rbx, rbp
        pop     \register
        .endr
        ret

call_landing:                                   // rsp points to this frame again
        cld
        ldmxcsr dword ptr [rsp + kControlWords]
        fninit
        fldcw   word ptr [rsp + kControlWords + 4]
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        restore_vector \number
        .endr
        mov     rcx, qword ptr [rsp + kExceptionCode]
        mov     dword ptr [rcx], eax
        xor     eax, eax
        jmp     leave_call
        scope   call_begin, call_end, call_landing
        .seh_endproc

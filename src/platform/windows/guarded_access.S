// The two routines that memory may fault under, each with an exception scope of its own: the system's handler for such
// scopes takes what nothing further in has taken, if bridge_wants_exception (guarded_access.cpp) says so, and goes on
// at the scope's landing.
        .intel_syntax noprefix
        .text

        .macro  scope begin, end, landing
        .seh_handler __C_specific_handler, @except
        .seh_handlerdata
        .long   1
        .rva    \begin, \end, bridge_wants_exception, \landing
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

// bool bridge_guarded_call(std::uintptr_t function, const std::uint64_t* arguments, std::uintptr_t* frame)
// A function that faults can't give back what it keeps for its caller, and code without unwind information gives no
// hint where it lies; so this frame, whose address goes to `frame`, holds all of it: room for the function's register
// arguments, a gap, the control words of SSE and x87, xmm6 to xmm15, and the general registers above. A function that
// is entered amid its code takes more off the stack than it has put there: in the gap, which few functions' frames
// exceed, it finds zeros, and returns to nowhere.
        .set    kGap, 32
        .set    kGapSize, 16384
        .set    kControlWords, kGap + kGapSize
        .set    kVectors, kControlWords + 16
        .set    kFrame, kVectors + 160 + 8      // 8 bytes to keep rsp a multiple of 16

        .macro  keep register
        push    \register
        .seh_pushreg \register
        .endm
        .macro  keep_vector number
        movaps  xmmword ptr [rsp + kVectors + 16 * (\number - 6)], xmm\number
        .seh_savexmm xmm\number, kVectors + 16 * (\number - 6)
        .endm
        .macro  give_back_vector number
        movaps  xmm\number, xmmword ptr [rsp + kVectors + 16 * (\number - 6)]
        .endm

        .globl  bridge_guarded_call, bridge_guarded_call_return, bridge_guarded_call_landing
        .def    bridge_guarded_call; .scl 2; .type 32; .endef
        .p2align 4
        .seh_proc bridge_guarded_call
bridge_guarded_call:
        keep    rbp
        keep    rbx
        keep    rdi
        keep    rsi
        keep    r12
        keep    r13
        keep    r14
        keep    r15
        sub     rsp, kFrame
        .seh_stackalloc kFrame
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        keep_vector \number
        .endr
        .seh_endprologue
        stmxcsr dword ptr [rsp + kControlWords]
        fnstcw  word ptr [rsp + kControlWords + 4]

        mov     qword ptr [r8], rsp
        mov     r11, rcx
        mov     r10, rdx
        lea     rdi, [rsp + kGap + kGapSize - 8]
        mov     ecx, kGapSize / 8
        xor     eax, eax
        std                                     // downwards, as a stack is made longer page by page
        rep stosq
        cld

        mov     rcx, qword ptr [r10]
        mov     rdx, qword ptr [r10 + 8]
        mov     r8, qword ptr [r10 + 16]
        mov     r9, qword ptr [r10 + 24]
call_begin:
        call    r11
bridge_guarded_call_return:
        nop                                     // the return address must lie in the scope, and in no epilogue
call_end:
        mov     eax, 1

leave_call:
        add     rsp, kFrame
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     rsi
        pop     rdi
        pop     rbx
        pop     rbp
        ret

// The system, or the handler for lost stacks, has put rsp back at the frame.
bridge_guarded_call_landing:
call_landing:
        cld
        ldmxcsr dword ptr [rsp + kControlWords]
        fninit
        fldcw   word ptr [rsp + kControlWords + 4]
        .irp    number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        give_back_vector \number
        .endr
        xor     eax, eax
        jmp     leave_call
        scope   call_begin, call_end, call_landing
        .seh_endproc

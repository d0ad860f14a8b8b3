#include "tests/platform/windows/host_functions.h"

asm(R"(
        .intel_syntax noprefix
        .text
        .macro  function_of name, amid, size
        .globl  \amid
        .seh_proc \name
\name:
        push    rbx
        .seh_pushreg rbx
        sub     rsp, \size
        .seh_stackalloc \size
        .seh_endprologue
\amid:
        .endm

        function_of FaultingFunction, FaultAmidFunction, 0x220
        mov     qword ptr [rcx], rax
        add     rsp, 0x220
        pop     rbx
        ret
        .seh_endproc

        function_of ReturningFunction, ReturnAmidFunction, 0xA20
        add     rsp, 0xA20
        pop     rbx
        ret
        .seh_endproc

        .globl  FaultOnAFalseTrail
FaultOnAFalseTrail:
        sub     rsp, 0x100
        lea     rax, FaultAmidFunction[rip]
        mov     rdi, rsp
        mov     ecx, 0x100 / 8
        rep stosq
        xor     eax, eax
        mov     qword ptr [rax], rax

        .globl  HandleOwnFault
        .seh_proc HandleOwnFault
HandleOwnFault:
        sub     rsp, 40
        .seh_stackalloc 40
        .seh_endprologue
        mov     qword ptr [rsp + 48], rcx
own_begin:
        xor     eax, eax
        mov     qword ptr [rax], rax
own_end:
        ud2
own_landing:
        mov     rcx, qword ptr [rsp + 48]
        inc     qword ptr [rcx]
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

HookOfHandleOwnFault:
        push    rbx
        sub     rsp, 32
        call    HandleOwnFault
        add     rsp, 32
        pop     rbx
        ret

        .globl  HandleOwnFaultBehindAHook
        .seh_proc HandleOwnFaultBehindAHook
HandleOwnFaultBehindAHook:
        push    rbx
        .seh_pushreg rbx
        sub     rsp, 32
        .seh_stackalloc 32
        .seh_endprologue
        lea     rbx, FaultAmidFunction[rip]
        call    HookOfHandleOwnFault
        add     rsp, 32
        pop     rbx
        ret
        .seh_endproc
        .att_syntax
)");

#include "tests/platform/windows/lost_stacks.h"

asm(R"(
        .intel_syntax noprefix
        .text
        .macro  function_of name, amid
        .globl  \amid
        .seh_proc \name
\name:
        push    rbx
        .seh_pushreg rbx
        sub     rsp, 0x220
        .seh_stackalloc 0x220
        .seh_endprologue
\amid:
        .endm

        function_of FaultingFunction, FaultAmidFunction
        xor     eax, eax
        mov     qword ptr [rax], rax
        add     rsp, 0x220
        pop     rbx
        ret
        .seh_endproc

        function_of ReturningFunction, ReturnAmidFunction
        add     rsp, 0x220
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
        .att_syntax
)");

#include "tests/platform/windows/host_functions.h"

asm(R"(
        .intel_syntax noprefix
        .text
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
        .att_syntax
)");

// Takes over 08h with a handler that counts and returns without an end of interrupt, then
// spins; whenever the test sets its flag it sends one non-specific EOI.
// Layout: program_layouts.h.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT EOI_COUNT
count:
    .word 0
    AT EOI_SEND
flag:
    .byte 0
handler:
    inc word ptr cs:[count]
    iret
Begin:
    mov ax, 0x2508
    mov dx, offset handler
    int 0x21
    sti
2:  cmp byte ptr [flag], 0
    je 2b
    mov byte ptr [flag], 0
    mov al, 0x20
    out 0x20, al
    jmp 2b

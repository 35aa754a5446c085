// Waits with interrupts enabled until the byte at 0103h becomes non-zero, then ends with
// that byte as its exit code. Tests press keys and read the BIOS buffer meanwhile.
#include "com_program.inc"
    COM_START
flag:
    .byte 0
Begin:
    sti
    hlt
    cmp byte ptr [flag], 0
    je Begin
    mov al, [flag]
    mov ah, 0x4C
    int 0x21

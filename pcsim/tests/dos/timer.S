// Programs timer channel 0 for divisor 1165 (about 1024 interrupts a second) and ends.
#include "com_program.inc"
    COM_START
Begin:
    cli
    mov al, 0x36
    out 0x43, al
    mov ax, 1165
    out 0x40, al
    mov al, ah
    out 0x40, al
    sti
    EXIT 0

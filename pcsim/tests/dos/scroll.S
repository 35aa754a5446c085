// Scrolls the whole 80x25 screen up one row through interrupt 10h 200 times, then ends.
#include "com_program.inc"
    COM_START
Begin:
    mov si, 200
1:  mov ax, 0x0601
    mov bh, 0x07
    xor cx, cx
    mov dx, 0x184F
    int 0x10
    dec si
    jnz 1b
    EXIT 0

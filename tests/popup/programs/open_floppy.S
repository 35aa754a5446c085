// Opens A:\CRIT.DAT through DOS with no critical-error handler of its own, so that whoever
// holds 24h (the interpreter, unless a scenario says otherwise) answers for it; exits with the
// error DOS returned (53h after a fail answer), or 0 when the file opened.
#include "com_program.inc"
    COM_START
Begin:
    mov dx, offset Name
    mov ax, 0x3D00
    int 0x21
    jc 1f
    xor ax, ax
1:  mov ah, 0x4C
    int 0x21
Name: .asciz "A:\\CRIT.DAT"

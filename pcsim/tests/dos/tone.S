// Sounds 1000 Hz (channel 2 divisor 1193) for two BIOS ticks through port 61h, then ends.
#include "com_program.inc"
    COM_START
Begin:
    mov al, 0xB6
    out 0x43, al
    mov ax, 1193
    out 0x42, al
    mov al, ah
    out 0x42, al
    in al, 0x61
    or al, 3
    out 0x61, al
    push ds
    mov ax, 0x40
    mov ds, ax
    mov bx, [0x6C]
    add bx, 2
    sti
1:  hlt
    cmp [0x6C], bx
    jne 1b
    pop ds
    in al, 0x61
    and al, 0xFC
    out 0x61, al
    EXIT 0

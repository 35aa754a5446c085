// KEYTEST's interrupt 28h: counts idle calls and types Enter at the third.

    .intel_syntax noprefix
    .code16
    .data
    .globl IdleCalls
IdleCalls:
    .word 0

    .text
    .globl IdleEntry
IdleEntry:
    inc word ptr cs:[IdleCalls]
    cmp word ptr cs:[IdleCalls], 3
    jne 1f
    push ax
    push cx
    mov ah, 0x05
    mov cx, 0x1C0D
    int 0x16
    pop cx
    pop ax
1:  iret

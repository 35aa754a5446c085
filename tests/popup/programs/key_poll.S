// Asks interrupt 16h 1,000 times whether a key is waiting, then exits: the cost of a call
// passed on through the keyboard-service hook.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov cx, 1000
1:  mov ah, 0x01
    int 0x16
    loop 1b
    mov ax, 0x4C00
    int 0x21

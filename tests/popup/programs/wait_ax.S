// Spins until something outside changes AX, then exits with AL; exit code EEh when the
// interrupt flag came back cleared.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    sti
    xor ax, ax
1:  test ax, ax
    jz 1b
    pushf
    pop bx
    test bx, 0x0200
    jnz 2f
    mov al, 0xEE
2:  mov ah, 0x4C
    int 0x21

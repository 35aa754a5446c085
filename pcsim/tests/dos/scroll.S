// Scrolls the whole 80x25 screen up one row through interrupt 10h 200 times, then ends.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov si, 200
1:  mov ax, 0x0601
    mov bh, 0x07
    xor cx, cx
    mov dx, 0x184F
    int 0x10
    dec si
    jnz 1b
    mov ax, 0x4C00
    int 0x21

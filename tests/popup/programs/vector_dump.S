// Writes the whole interrupt table (1,024 bytes) to standard output.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    xor si, si
    mov ds, si
    push cs
    pop es
    mov di, offset Table
    mov cx, 512
    cli
    rep movsw
    sti
    push cs
    pop ds
    mov dx, offset Table
    mov cx, 1024
    mov bx, 1
    mov ah, 0x40
    int 0x21
    mov ax, 0x4C00
    int 0x21
    .balign 16
Table:

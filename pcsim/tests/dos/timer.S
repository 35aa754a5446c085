// Programs timer channel 0 for divisor 1165 (about 1024 interrupts a second) and ends.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cli
    mov al, 0x36
    out 0x43, al
    mov ax, 1165
    out 0x40, al
    mov al, ah
    out 0x40, al
    sti
    mov ax, 0x4C00
    int 0x21

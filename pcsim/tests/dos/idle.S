// Waits with interrupts enabled until the byte at 0103h becomes non-zero, then ends with
// that byte as its exit code. Tests press keys and read the BIOS buffer meanwhile.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp 1f
    .org 3
flag:
    .byte 0
1:  sti
    hlt
    cmp byte ptr [flag], 0
    je 1b
    mov al, [flag]
    mov ah, 0x4C
    int 0x21

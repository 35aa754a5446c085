// Reads one key word through interrupt 16h function 00h (waiting for it), stores it
// at 0103h and ends with the character code as exit code.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp 1f
    .org 3
key:
    .word 0
1:  mov ah, 0
    int 0x16
    mov [key], ax
    mov ah, 0x4C
    int 0x21

// Program entry. Placeholder until the run time lands: call the main body, end with code 0.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov esp, offset StackTop
    data32 call _Z11ProgramMainv
    mov ax, 0x4c00
    int 0x21

    .section .bss
    .balign 16
    .space 2560
StackTop:

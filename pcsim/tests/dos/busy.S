// A foreground program that computes without pause and never ends: the worst case for the
// emulator's speed.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    xor eax, eax
1:  inc eax
    add ebx, eax
    xor ecx, ebx
    jmp 1b

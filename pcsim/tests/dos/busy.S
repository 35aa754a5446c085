// A foreground program that computes without pause and never ends: the worst case for the
// emulator's speed.
#include "com_program.inc"
    COM_START
Begin:
    xor eax, eax
1:  inc eax
    add ebx, eax
    xor ecx, ebx
    jmp 1b

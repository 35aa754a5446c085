// Stays resident with an interrupt 08h handler that carries SideKick's signature and, after
// its jump on, the code pattern the manager patches: the conditional jump at JumpToPatch
// (offset 112h) must become a short jump when a program on the manager loads.
#include "com_program.inc"
    COM_START
    .byte 0x90
    .ascii "SKBI"
TimerEntry:                         // 108h
    jmp dword ptr cs:[PreviousTimer]
    .byte 0x1F, 0x8C, 0xCB, 0x3B, 0xC3
JumpToPatch:                        // 112h
    .byte 0x74, 0x00
PreviousTimer:
    .long 0
ResidentEnd:
Begin:
    mov ax, 0x3508
    int 0x21
    mov word ptr [PreviousTimer], bx
    mov word ptr [PreviousTimer + 2], es
    mov dx, offset TimerEntry
    mov ax, 0x2508
    int 0x21
    mov dx, (ResidentEnd - _start + 0x100 + 15) / 16
    mov ax, 0x3100
    int 0x21

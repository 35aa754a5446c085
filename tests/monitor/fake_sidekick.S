// FAKESK.COM: stays resident with an interrupt 08h handler that carries SideKick's signature
// ("SKBI" in the four bytes before its entry, no far return in front) and none of the code
// the manager could patch, so that TALLEX must refuse to load.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov ax, 0x3508
    int 0x21
    mov word ptr [PreviousTimer], bx
    mov word ptr [PreviousTimer + 2], es
    mov dx, offset TimerEntry
    mov ax, 0x2508
    int 0x21
    mov dx, offset ResidentEnd + 15
    shr dx, 4
    mov ax, 0x3100
    int 0x21

    .byte 0x90
    .ascii "SKBI"
TimerEntry:
    jmp dword ptr cs:[PreviousTimer]
PreviousTimer:
    .long 0
ResidentEnd:
    .section .note.GNU-stack, "", @progbits

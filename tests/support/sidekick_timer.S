// Stays resident with an interrupt 08h handler that carries SideKick's signature ("SKBI" in
// the four bytes before its entry, no far return in front). After its jump on comes the code
// pattern the manager patches: the conditional jump at JumpToPatch (offset 112h) must become a
// short jump when a program on the manager loads. Built with NOTHING_TO_PATCH, it has none of
// that code, so that TALLEX must refuse to load.
#include "com_program.inc"
    COM_START
    .byte 0x90
    .ascii "SKBI"
TimerEntry:                         // 108h
    jmp dword ptr cs:[PreviousTimer]
#ifndef NOTHING_TO_PATCH
    .byte 0x1F, 0x8C, 0xCB, 0x3B, 0xC3
JumpToPatch:                        // 112h
    .byte 0x74, 0x00
#endif
PreviousTimer:
    .long 0
ResidentEnd:
Begin:
    TAKE_VECTOR 0x08, TimerEntry, PreviousTimer
    STAY_RESIDENT ResidentEnd

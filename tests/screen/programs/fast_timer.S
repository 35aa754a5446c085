// PLATEST's timer handler for 1024 interrupts a second: every 56th goes on to the BIOS,
// so the BIOS tick count keeps its 18.2 Hz; the others are only acknowledged. Each first
// spends TimerBurn rounds of a loop, as a busy resident program's handler would.

    .intel_syntax noprefix
    .code16
    .data
    .globl PreviousTimer
PreviousTimer:
    .long 0
    .globl TimerBurn
TimerBurn:
    .word 0
Countdown:
    .byte 56

    .text
    .globl FastTimerEntry
FastTimerEntry:
    push cx
    mov cx, cs:[TimerBurn]
    jcxz 2f
3:  loop 3b
2:  pop cx
    dec byte ptr cs:[Countdown]
    jz 1f
    push ax
    mov al, 0x20
    out 0x20, al
    pop ax
    iret
1:  mov byte ptr cs:[Countdown], 56
    jmp dword ptr cs:[PreviousTimer]

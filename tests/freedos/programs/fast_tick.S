// FASTTICK: runs timer channel 0 at 1024 interrupts a second, as TALLEX does while resident,
// with a handler that does nothing but that: it counts the interrupts (a doubleword at 103h,
// in the segment it names as "FASTTICK at SSSS") and passes on to the BIOS the share that
// keeps the BIOS clock at its own rate, by the same fraction TALLEX keeps. It waits by
// watching the BIOS key buffer, then puts the timer back and ends with "FASTTICK done".
#include "com_program.inc"
    COM_START
Interrupts: .long 0                 // 103h
Fraction:   .word 0x8000
OldTimer:   .long 0

    .set Divisor, 1165              // 1192960 / 1024, TALLEX's divisor

Begin:
    mov ax, cs
    mov di, offset SegmentText
    HEX_WORD_AT_DI
    cli
    TAKE_VECTOR 0x08, Tick, OldTimer
    mov al, 0x36                    // channel 0, low then high byte, mode 3
    out 0x43, al
    mov al, Divisor & 0xFF
    out 0x40, al
    mov al, Divisor >> 8
    out 0x40, al
    sti
    SHOW AtLine

    WAIT_IN_KEY_BUFFER

    cli
    mov al, 0x36
    out 0x43, al
    xor al, al
    out 0x40, al
    out 0x40, al
    GIVE_BACK_VECTOR 0x08, OldTimer
    sti
    SHOW Done
    EXIT 0

Tick:
    add word ptr cs:[Interrupts], 1
    adc word ptr cs:[Interrupts + 2], 0
    add word ptr cs:[Fraction], Divisor
    jc 3f
    push ax
    mov al, 0x20
    out 0x20, al
    pop ax
    iret
3:  jmp dword ptr cs:[OldTimer]

HexDigits:   .ascii "0123456789ABCDEF"
AtLine:      .ascii "FASTTICK at "
SegmentText: .ascii "0000\r\n$"
Done:        .ascii "FASTTICK done\r\n$"

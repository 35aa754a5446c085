// FASTTICK: runs timer channel 0 at 1024 interrupts a second, as TALLEX does while resident,
// with a handler that does nothing but that: it counts the interrupts (a doubleword at 103h,
// in the segment it names as "FASTTICK at SSSS") and passes on to the BIOS the share that
// keeps the BIOS clock at its own rate, by the same fraction TALLEX keeps. It waits by
// watching the BIOS key buffer, then puts the timer back and ends with "FASTTICK done".
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    .byte 0xE9
    .word Begin - 0x103
Interrupts: .long 0                 // 103h
Fraction:   .word 0x8000
OldTimer:   .long 0

    .set Divisor, 1165              // 1192960 / 1024, TALLEX's divisor

Begin:
    mov ax, cs
    mov di, offset SegmentText
    mov cx, 4
1:  rol ax, 4
    mov bx, ax
    and bx, 0x0F
    mov dl, [HexDigits + bx]
    mov [di], dl
    inc di
    loop 1b
    mov ax, 0x3508
    int 0x21
    mov word ptr [OldTimer], bx
    mov word ptr [OldTimer + 2], es
    push ds
    pop es
    cli
    mov dx, offset Tick
    mov ax, 0x2508
    int 0x21
    mov al, 0x36                    // channel 0, low then high byte, mode 3
    out 0x43, al
    mov al, Divisor & 0xFF
    out 0x40, al
    mov al, Divisor >> 8
    out 0x40, al
    sti
    mov dx, offset AtLine
    mov ah, 0x09
    int 0x21

    push ds
    mov ax, 0x0040
    mov ds, ax
2:  mov ax, ds:[0x1A]
    cmp ax, ds:[0x1C]
    je 2b
    pop ds
    mov ah, 0x00
    int 0x16

    cli
    mov al, 0x36
    out 0x43, al
    xor al, al
    out 0x40, al
    out 0x40, al
    push ds
    lds dx, [OldTimer]
    mov ax, 0x2508
    int 0x21
    pop ds
    sti
    mov dx, offset Done
    mov ah, 0x09
    int 0x21
    mov ax, 0x4C00
    int 0x21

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

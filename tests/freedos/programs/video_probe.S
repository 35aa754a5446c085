// VIDPROBE M: switches to video mode M (one hexadecimal digit), fills B800:0000 to 3FFF with
// byte i = i * 7 + 3, and waits for a key by watching the BIOS key buffer, so that a pop-up is
// taken up by the timer. Meanwhile its timer handler, put above everything resident, counts
// the interrupts during which the speaker was on and the tones that ended. The counters are at
// 103h in its segment, which it names first ("VIDPROBE at SSSS"), waiting for a key before it
// switches; after the second key it goes back to mode 3 and exits.
#include "com_program.inc"
    COM_START
SpeakerOn:  .word 0                 // 103h: timer interrupts that found the speaker on
ToneEnds:   .word 0                 // 105h: times it was found off after being on
Interrupts: .word 0                 // 107h: all timer interrupts seen
WasOn:      .byte 0
OldTimer:   .long 0

Begin:
    mov ax, cs
    mov di, offset SegmentText
    HEX_WORD_AT_DI
    SHOW AtLine
    mov ah, 0x00
    int 0x16

    mov al, ds:[0x82]
    sub al, '0'
    cmp al, 9
    jbe 2f
    sub al, 'A' - '0' - 10
2:  mov ah, 0x00
    int 0x10
    push es
    mov ax, 0xB800
    mov es, ax
    xor di, di
    mov al, 3
    mov cx, 0x4000
3:  stosb
    add al, 7
    loop 3b
    pop es

    TAKE_VECTOR 0x08, Tick, OldTimer

    WAIT_IN_KEY_BUFFER

    GIVE_BACK_VECTOR 0x08, OldTimer
    mov ax, 0x0003
    int 0x10
    SHOW Done
    EXIT 0

Tick:
    push ax
    inc word ptr cs:[Interrupts]
    in al, 0x61
    and al, 0x03
    cmp al, 0x03
    jne 5f
    inc word ptr cs:[SpeakerOn]
    mov byte ptr cs:[WasOn], 1
    jmp 6f
5:  cmp byte ptr cs:[WasOn], 0
    je 6f
    mov byte ptr cs:[WasOn], 0
    inc word ptr cs:[ToneEnds]
6:  pop ax
    jmp dword ptr cs:[OldTimer]

HexDigits:   .ascii "0123456789ABCDEF"
AtLine:      .ascii "VIDPROBE at "
SegmentText: .ascii "0000\r\n$"
Done:        .ascii "VIDPROBE done\r\n$"

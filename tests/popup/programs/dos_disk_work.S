// A foreground that stays inside DOS nearly all the time with disk work going on, as a copy of
// many small files does on a real DOS: each of its passes stands for one DOS file call, InDOS
// raised around two to five hard-disk reads through 13h, and between two passes only a short
// stretch of its own code runs with InDOS 0 (both drawn afresh each pass, as file sizes and
// names differ). A pop-up that uses DOS gets in only when a timer tick
// lands in that stretch. The scenario stops it by writing 1 into StopFlag (103h); Passes
// (104h) counts the passes; it exits with 0.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT CANARY_STOP
StopFlag:   .byte 0
    AT CANARY_PASSES
Passes:     .long 0
InDosPtr:   .long 0
Seed:       .word 1

Begin:
    FIND_INDOS InDosPtr
    push ds
    pop es
Pass:
    push ds
    lds si, [InDosPtr]
    inc byte ptr [si]
    pop ds
    imul ax, [Seed], 25173
    add ax, 13849
    mov [Seed], ax
    movzx di, ah
    and di, 3
    add di, 2
1:  mov ax, 0x0201                  // one sector from cylinder 0, head 0, sector 1 of 80h
    mov cx, 0x0001
    mov dx, 0x0080
    mov bx, offset Sector
    int 0x13
    dec di
    jnz 1b
    push ds
    lds si, [InDosPtr]
    dec byte ptr [si]
    pop ds
    inc dword ptr [Passes]
    movzx cx, byte ptr [Seed]       // the program's own work between two DOS calls
    add cx, 40
2:  loop 2b
    cmp byte ptr [StopFlag], 0
    je Pass
    EXIT 0

    .balign 16
Sector: .space 512

// Reads keys as an IDE with Alt menus does: between its reads it asks interrupt 16h for the
// shift flags (function 02h), updates its screen (about 5 ms here), asks whether a key waits
// (01h), and takes a key that comes while Alt was held as a menu chord. Each key it reads
// (00h) goes into Log with the flags it saw before it; Esc ends it.
#include "com_program.inc"
#include "dialog_program_layouts.h"
    COM_START
    AT KEYCHORD_COUNT
Count: .byte 0                      // keys in Log
    AT KEYCHORD_LOG
Log: .space KEYCHORD_ENTRY_SIZE * 16                 // per key its key word, then the flags word
Begin:
    .globl ShiftPoll
ShiftPoll:
    mov ah, 0x02
    int 0x16
    mov dl, al
    mov cx, 0x6000
    loop .
    mov ah, 0x01
    int 0x16
    jz ShiftPoll
    mov ah, 0x00
    int 0x16
    cmp al, 0x1B
    je 1f
    movzx bx, byte ptr [Count]
    cmp bl, 16
    je ShiftPoll
    shl bx, 2
    mov [Log + bx], ax
    mov [Log + bx + 2], dl
    mov byte ptr [Log + bx + 3], 0
    inc byte ptr [Count]
    jmp ShiftPoll
1:  EXIT 0

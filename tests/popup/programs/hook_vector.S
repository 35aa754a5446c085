// Hooks one interrupt (tail "9": 09h, "5": 05h, "6": 16h) with a handler that chains on, and
// stays resident: another program taking a vector over after TALLEX, or (16h) one loaded
// before it that notes the flags word it finds on its stack for each key check (01h, 11h).
#include "com_program.inc"
    COM_START
Previous: .long 0                   // 103h
CheckFlags: .word 0                 // 107h: the flags word under the last key check's return address
Handler:
    jmp dword ptr cs:[Previous]
KeyHandler:
    cmp ah, 0x01
    je 1f
    cmp ah, 0x11
    jne Handler
1:  push bp
    mov bp, sp
    push ax
    mov ax, ss:[bp + 6]
    mov cs:[CheckFlags], ax
    pop ax
    pop bp
    jmp dword ptr cs:[Previous]
Begin:
    mov al, 0x09
    mov dx, offset Handler
    cmp byte ptr ds:[0x82], '5'
    jne 1f
    mov al, 0x05
1:  cmp byte ptr ds:[0x82], '6'
    jne 2f
    mov al, 0x16
    mov dx, offset KeyHandler
2:  mov cs:[Vector], al
    mov cs:[HandlerOffset], dx
    mov ah, 0x35
    int 0x21
    mov word ptr cs:[Previous], bx
    mov word ptr cs:[Previous + 2], es
    mov al, cs:[Vector]
    mov dx, cs:[HandlerOffset]
    mov ah, 0x25
    int 0x21
    mov dx, (Begin - _start + 0x100 + 15) / 16 + 1
    mov ax, 0x3100
    int 0x21
Vector: .byte 0
HandlerOffset: .word 0

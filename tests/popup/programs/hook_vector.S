// Hooks one interrupt (tail "9": 09h, "5": 05h) with a handler that chains on, and stays
// resident: another program taking a vector over after TALLEX.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    .byte 0xE9                      // a three-byte jump, so the data below stays at 103h
    .word Begin - 0x103
Previous: .long 0
Handler:
    jmp dword ptr cs:[Previous]
Begin:
    mov al, 0x09
    cmp byte ptr ds:[0x82], '5'
    jne 1f
    mov al, 0x05
1:  mov cs:[Vector], al
    mov ah, 0x35
    int 0x21
    mov word ptr cs:[Previous], bx
    mov word ptr cs:[Previous + 2], es
    mov al, cs:[Vector]
    mov dx, offset Handler
    mov ah, 0x25
    int 0x21
    mov dx, (Begin - _start + 0x100 + 15) / 16 + 1
    mov ax, 0x3100
    int 0x21
Vector: .byte 0

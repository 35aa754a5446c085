// Calls a disk service once: tail "3" reads drive A's first sector through 13h, "5" through
// 25h, "6" writes it back through 26h. For 25h and 26h the exit code tells what the caller
// found: 10h, plus 01h when carry came back set, plus 02h when the flags word was left on the
// stack, plus 04h when that word is the flags the caller had before the call.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    mov bl, ds:[0x82]
    cmp bl, '3'
    je Bios
    mov cs:[SpBefore], sp
    mov al, 0                       // drive A, one sector from sector 0
    mov cx, 1
    mov dx, 0
    cmp bl, '6'
    mov bx, offset Sector
    je Write
    pushf
    pop word ptr cs:[FlagsBefore]
    int 0x25
    jmp Check
Write:
    pushf
    pop word ptr cs:[FlagsBefore]
    int 0x26
Check:
    pushf
    pop word ptr cs:[FlagsAfter]
    mov dl, 0x10
    test word ptr cs:[FlagsAfter], 1
    jz 1f
    or dl, 0x01
1:  mov ax, cs:[SpBefore]
    sub ax, 2
    cmp ax, sp
    jne Exit
    or dl, 0x02
    pop ax
    cmp ax, cs:[FlagsBefore]
    jne Exit
    or dl, 0x04
Exit:
    mov al, dl
    mov ah, 0x4C
    int 0x21
Bios:
    mov ax, 0x0201
    mov cx, 0x0001
    mov dx, 0x0000
    push cs
    pop es
    mov bx, offset Sector
    int 0x13
    mov al, 0
    adc al, 0
    mov ah, 0x4C
    int 0x21

SpBefore: .word 0
FlagsBefore: .word 0
FlagsAfter: .word 0
    .balign 16
Sector: .space 512

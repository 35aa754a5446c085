// Runs the code in its slot, reads new code over it and runs the slot again; ends with the
// second run's AL. The new code comes from C:CODE.BIN through DOS, or, with "b" in the command
// tail, through the BIOS: written from `fresh` to a sector of the hard disk and read back into
// the slot. Between the two runs no instruction of the program writes the slot: only the
// transfer does, as a disk controller's DMA would.
#include "com_program.inc"
    COM_START
name:   .asciz "CODE.BIN"
fresh:  mov al, 2
        ret
Begin:
    call slot                       // translated with AL = 1
    cmp byte ptr ds:[0x80], 0
    jne ThroughBios
    mov dx, offset name
    mov ax, 0x3D00
    int 0x21
    jc Failed
    mov bx, ax
    mov dx, offset slot
    mov cx, 16
    mov ah, 0x3F
    int 0x21
    jc Failed
    mov ah, 0x3E
    int 0x21
    jmp Again
ThroughBios:
    mov bx, offset fresh
    mov cx, 0x2611                  // cylinder 38, sector 17: past what drive C:'s files use
    mov dx, 0x0380                  // head 3, the hard disk
    mov ax, 0x0301
    int 0x13
    jc Failed
    mov bx, offset slot
    mov ax, 0x0201
    int 0x13
    jc Failed
Again:
    call slot
    mov ah, 0x4C
    int 0x21
Failed:
    mov ax, 0x4CFF
    int 0x21
// Last, with room behind it for the whole sector.
slot:   mov al, 1
        ret
        .fill 509, 1, 0x90

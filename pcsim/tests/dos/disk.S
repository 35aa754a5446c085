// Hooks 13h with a handler that tracks how deeply it is entered, makes one disk call (reset
// drive A:) and ends with the deepest nesting as its exit code.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp 1f
    .org 3
depth:    .byte 0
maxdepth: .byte 0
old13:    .long 0
hook13:
    inc byte ptr cs:[depth]
    push ax
    mov al, cs:[depth]
    cmp al, cs:[maxdepth]
    jbe 2f
    mov cs:[maxdepth], al
2:  pop ax
    pushf
    call dword ptr cs:[old13]
    dec byte ptr cs:[depth]
    retf 2
1:  mov ax, 0x3513
    int 0x21
    mov [old13], bx
    mov [old13 + 2], es
    mov ax, 0x2513
    mov dx, offset hook13
    int 0x21
    mov ah, 0
    mov dl, 0
    int 0x13
    push ds
    lds dx, [old13]
    mov ax, 0x2513
    int 0x21
    pop ds
    mov al, [maxdepth]
    mov ah, 0x4C
    int 0x21

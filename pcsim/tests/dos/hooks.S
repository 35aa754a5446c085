// Stays resident with transparent hooks on 08h, 09h, 16h and 28h that count their calls and
// chain to the previous handler; the 28h hook also keeps the InDOS byte it saw.
// Layout read by the tests: counts at 0103h (four words), InDOS seen in 28h at 010Bh, the
// paragraphs it asked 31h to keep at 010Ch.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp install
    .org 3
counts:
    .word 0, 0, 0, 0
seen_indos:
    .byte 0
kept:
    .word 0
old08: .long 0
old09: .long 0
old16: .long 0
old28: .long 0
indos: .long 0

hook08:
    inc word ptr cs:[counts]
    jmp dword ptr cs:[old08]
hook09:
    inc word ptr cs:[counts + 2]
    jmp dword ptr cs:[old09]
hook16:
    inc word ptr cs:[counts + 4]
    jmp dword ptr cs:[old16]
hook28:
    inc word ptr cs:[counts + 6]
    push ds
    push bx
    lds bx, cs:[indos]
    mov bl, [bx]
    mov cs:[seen_indos], bl
    pop bx
    pop ds
    jmp dword ptr cs:[old28]

install:
    mov ah, 0x34
    int 0x21
    mov [indos], bx
    mov [indos + 2], es
    .irp vec, 08, 09, 16, 28
    mov ax, 0x35\vec
    int 0x21
    mov [old\vec], bx
    mov [old\vec + 2], es
    mov ax, 0x25\vec
    mov dx, offset hook\vec
    int 0x21
    .endr
    mov dx, offset install + 15
    shr dx, 4
    mov [kept], dx
    mov ax, 0x3100
    int 0x21

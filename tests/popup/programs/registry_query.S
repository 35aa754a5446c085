// Asks interrupt 16h for the newest registered module (AX = F0F0h) and writes its name to
// standard output; exit code 0 when a module answered, 1 when nobody did.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    xor di, di
    mov es, di
    mov ax, 0xF0F0
    int 0x16
    cmp ax, 0x0F0F
    jne Nobody
    mov ax, es
    or ax, di
    jz Nobody
    lds si, es:[di]                 // the record's Name: a length-prefixed string
    xor cx, cx
    mov cl, ds:[si]
    lea dx, [si + 1]
    mov bx, 1
    mov ah, 0x40
    int 0x21
    mov ax, 0x4C00
    int 0x21
Nobody:
    mov ax, 0x4C01
    int 0x21

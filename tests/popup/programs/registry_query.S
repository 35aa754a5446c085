// Asks interrupt 16h for the newest registered module and writes its name to standard output;
// exit code 0 when a module answered, 1 when nobody did. The first form (AX = F0F0h) gets
// the record in ES:DI; with "2" in the command tail the second form (AX = E0E0h) gets it in
// 0040:00F0, and exit code 2 reports that it changed BX, CX, DI or ES on the way.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cmp byte ptr ds:[0x82], '2'
    je SecondForm
    xor di, di
    mov es, di
    mov ax, 0xF0F0
    int 0x16
    cmp ax, 0x0F0F
    jne Nobody
    jmp Found

SecondForm:
    mov bx, 0x1111
    mov cx, 0x2222
    mov di, 0x3333
    mov ax, 0x4444
    mov es, ax
    mov ax, 0xE0E0
    int 0x16
    cmp ax, 0x1F1F
    jne Nobody
    cmp bx, 0x1111
    jne Changed
    cmp cx, 0x2222
    jne Changed
    cmp di, 0x3333
    jne Changed
    mov ax, es
    cmp ax, 0x4444
    jne Changed
    mov ax, 0x0040
    mov es, ax
    les di, es:[0xF0]

Found:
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
Changed:
    mov ax, 0x4C02
    int 0x21
Nobody:
    mov ax, 0x4C01
    int 0x21

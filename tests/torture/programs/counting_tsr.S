// CNTTSR.COM: a second resident program, loaded after TALLEX, that takes over 08h, 09h, 16h
// and 28h the way careful resident programs do and counts every entry into each of them in
// Counts, where a scenario reads them. Every hook is transparent: the arithmetic flags are
// kept across the count, and the handler below is entered with the caller's registers and
// flags. 09h and 28h jump on; 08h calls the handler below with a copy of the caller's flags
// and returns itself, as programs that act after the BIOS tick do; 16h calls it the same way
// and hands the caller the flags it returned (zero flag, carry), as the BIOS's own far
// return with `retf 2` does.
    .intel_syntax noprefix
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    jmp Begin

    .balign 4
    .globl Counts
Counts:                             // entries into 08h, 09h, 16h, 28h
Count08: .long 0
Count09: .long 0
Count16: .long 0
Count28: .long 0
    .globl Previous
Previous:                           // the handlers found at loading, in the same order
Prev08: .long 0
Prev09: .long 0
Prev16: .long 0
Prev28: .long 0

// Puts a copy of the caller's flags word (above its return address) on top of the stack
// without touching the flags register, so the handler below sees what an interrupt from the
// caller would have left.
.macro PUSH_CALLER_FLAGS
    push ax                         // room for the copy
    push bp
    mov bp, sp                      // bp+2 the room, +4 IP, +6 CS, +8 the caller's flags
    push ax
    mov ax, ss:[bp + 8]
    mov ss:[bp + 2], ax
    pop ax
    pop bp
.endm

.macro COUNT counter
    pushf
    add dword ptr cs:[\counter], 1
    popf
.endm

Hook08:
    COUNT Count08
    PUSH_CALLER_FLAGS
    call dword ptr cs:[Prev08]
    iret

Hook09:
    COUNT Count09
    jmp dword ptr cs:[Prev09]

Hook16:
    COUNT Count16
    PUSH_CALLER_FLAGS
    call dword ptr cs:[Prev16]
    retf 2

Hook28:
    COUNT Count28
    jmp dword ptr cs:[Prev28]

ResidentEnd:

Begin:
    mov si, offset Hooks
    mov di, offset Previous
    mov cx, 4
1:  mov al, cs:[si]
    mov ah, 0x35
    int 0x21
    mov cs:[di], bx
    mov cs:[di + 2], es
    mov al, cs:[si]
    mov dx, cs:[si + 1]
    mov ah, 0x25
    int 0x21
    add si, 3
    add di, 4
    loop 1b
    mov dx, (ResidentEnd - _start + 0x100 + 15) / 16
    mov ax, 0x3100
    int 0x21

Hooks:
    .byte 0x08
    .word Hook08
    .byte 0x09
    .word Hook09
    .byte 0x16
    .word Hook16
    .byte 0x28
    .word Hook28

// Hooks one interrupt with a handler that chains on, and stays resident: another program
// taking a vector over after TALLEX, or one loaded before it, below TALLEX's hook. By tail:
//   "9"  09h; "5"  05h;
//   "6"  16h, noting the flags word it finds on its stack for each key check (01h, 11h);
//   "F"  15h, whose keyboard intercept (4Fh) looks at nothing and returns with the flags it
//        was given, carry and all (retf 2), as the function asks of a handler that passes a
//        key on;
//   "8"  28h, issuing 28h once more from inside itself, as a handler whose idle work calls
//        DOS's console functions does.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT HOOKVEC_PREVIOUS
Previous: .long 0
    AT HOOKVEC_CHECK_FLAGS
CheckFlags: .word 0                 // the flags word under the last key check's return address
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
InterceptHandler:
    pushf
    cmp ah, 0x4F
    jne 1f
    popf
    retf 2
1:  popf
    jmp Handler
IdleHandler:
    cmp byte ptr cs:[InIdle], 0
    jne Handler
    mov byte ptr cs:[InIdle], 1
    int 0x28
    mov byte ptr cs:[InIdle], 0
    jmp Handler
InIdle: .byte 0
Begin:
    mov cl, ds:[0x82]
    mov si, offset Choices
1:  lodsb                           // the tail's letter, 0 for anything else
    mov bl, al
    lodsb
    mov cs:[Vector], al
    lodsw
    mov cs:[HandlerOffset], ax
    test bl, bl
    jz 2f
    cmp bl, cl
    jne 1b
2:  mov ah, 0x35
    mov al, cs:[Vector]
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
Choices:
    .byte '5', 0x05
    .word Handler
    .byte '6', 0x16
    .word KeyHandler
    .byte 'F', 0x15
    .word InterceptHandler
    .byte '8', 0x28
    .word IdleHandler
    .byte 0, 0x09
    .word Handler

// Hooks 13h with a handler that tracks how deeply it is entered, makes one disk call (reset
// drive A:) and ends with the deepest nesting as its exit code.
#include "com_program.inc"
    COM_START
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
Begin:
    TAKE_VECTOR 0x13, hook13, old13
    mov ah, 0
    mov dl, 0
    int 0x13
    GIVE_BACK_VECTOR 0x13, old13
    mov al, [maxdepth]
    mov ah, 0x4C
    int 0x21

// Stays resident with a keyboard-service hook that, once the test arms it, answers 01h/00h
// (and 11h/10h) itself from the key words the test gave, as a keyboard macro program would,
// and passes every other call on; and a hook on 29h that counts the characters written
// through it, keeps the highest InDOS byte it saw and passes them on.
// Layout: program_layouts.h.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT CONSOLE_ARMED
armed:   .byte 0
    AT CONSOLE_KEYS_LEFT
left:    .word 0                     // key words still to give
    AT CONSOLE_KEYS
keys:    .fill 13, 2, 0
    AT CONSOLE_WRITTEN
written: .word 0
    AT CONSOLE_INDOS_MAX
indosmax: .byte 0
next:    .word 0
indos:   .long 0
old16:   .long 0
old29:   .long 0

hook16:
    cmp byte ptr cs:[armed], 0
    je 1f
    cmp word ptr cs:[left], 0
    je 1f
    push bx
    mov bx, cs:[next]
    test ah, 0xEF                    // 00h or 10h: read
    jz 2f
    cmp ah, 0x01
    je 3f
    cmp ah, 0x11
    je 3f
    pop bx
1:  jmp dword ptr cs:[old16]
2:  mov ax, cs:[keys + bx]
    add word ptr cs:[next], 2
    dec word ptr cs:[left]
    pop bx
    iret
3:  mov ax, cs:[keys + bx]           // a key waits: ZF clear in the returned flags
    pop bx
    push bp
    mov bp, sp
    and word ptr [bp + 6], 0xFFBF
    pop bp
    iret

hook29:
    inc word ptr cs:[written]
    push ds
    push bx
    lds bx, cs:[indos]
    mov bl, [bx]
    cmp bl, cs:[indosmax]
    jbe 1f
    mov cs:[indosmax], bl
1:  pop bx
    pop ds
    jmp dword ptr cs:[old29]

Begin:
    FIND_INDOS indos
    .irp vec, 16, 29
    TAKE_VECTOR 0x\vec, hook\vec, old\vec
    .endr
    STAY_RESIDENT Begin

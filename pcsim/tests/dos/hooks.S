// Stays resident with transparent hooks on 08h, 09h, 16h and 28h that count their calls and
// chain to the previous handler; the 28h hook also keeps the InDOS byte it saw.
// Layout: program_layouts.h.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT HOOKS_COUNTS
counts:
    .word 0, 0, 0, 0
    AT HOOKS_SEEN_INDOS
seen_indos:
    .byte 0
    AT HOOKS_KEPT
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
    NOTE_INDOS indos, seen_indos
    jmp dword ptr cs:[old28]

Begin:
    FIND_INDOS indos
    .irp vec, 08, 09, 16, 28
    TAKE_VECTOR 0x\vec, hook\vec, old\vec
    .endr
    mov dx, (Begin - _start + 0x100 + 15) / 16
    mov [kept], dx
    mov ax, 0x3100
    int 0x21

// Installs its own critical-error handler, opens (or, with 3Ch at 010Dh, creates) A:\DATA.TXT
// and ends. The handler records what DOS handed it, makes the DOS call whose function is at
// 010Eh (none while it is 0) and answers with the byte at 0103h (set by the test); with FFh
// there the program keeps the interpreter's handler instead.
// Layout: program_layouts.h.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT CRIT_ANSWER
answer:     .byte 0
    AT CRIT_RESULT_CF
result_cf:  .byte 0
    AT CRIT_RESULT_AX
result_ax:  .word 0
    AT CRIT_SEEN_AH
seen_ah:    .byte 0
    AT CRIT_SEEN_AL
seen_al:    .byte 0
    AT CRIT_SEEN_DI
seen_di:    .word 0
    AT CRIT_SEEN_INDOS
seen_indos: .byte 0
    AT CRIT_CALLS
calls:      .byte 0
    AT CRIT_FUNCTION
func:       .byte 0x3D
    AT CRIT_INNER_CALL
inner:      .byte 0
indos:      .long 0
name:       .asciz "A:\\DATA.TXT"

handler:
    inc byte ptr cs:[calls]
    mov cs:[seen_ah], ah
    mov cs:[seen_al], al
    mov cs:[seen_di], di
    NOTE_INDOS indos, seen_indos
    mov ah, cs:[inner]
    test ah, ah
    jz 1f
    int 0x21
1:  mov al, cs:[answer]
    iret

Begin:
    FIND_INDOS indos
    cmp byte ptr [answer], 0xFF
    je 1f
    mov ax, 0x2524
    mov dx, offset handler
    int 0x21
1:
    mov ah, [func]
    mov al, 0
    xor cx, cx
    mov dx, offset name
    int 0x21
    setc byte ptr [result_cf]
    mov [result_ax], ax
    EXIT 0

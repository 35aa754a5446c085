// Installs its own critical-error handler, opens (or, with 3Ch at 010Dh, creates) A:\DATA.TXT
// and ends. The handler records what DOS handed it, makes the DOS call whose function is at
// 010Eh (none while it is 0) and answers with the byte at 0103h (set by the test); with FFh
// there the program keeps the interpreter's handler instead.
// Layout: 0103h answer, 0104h CF after the open, 0105h AX after the open, 0107h AH, 0108h AL,
// 0109h DI seen by the handler, 010Bh InDOS seen by the handler, 010Ch handler calls,
// 010Dh the DOS function, 010Eh the handler's own DOS call.
#include "com_program.inc"
    COM_START
answer:     .byte 0
result_cf:  .byte 0
result_ax:  .word 0
seen_ah:    .byte 0
seen_al:    .byte 0
seen_di:    .word 0
seen_indos: .byte 0
calls:      .byte 0
func:       .byte 0x3D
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

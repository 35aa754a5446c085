// Installs its own critical-error handler, opens (or, with 3Ch at 010Dh, creates) A:\DATA.TXT
// and ends. The handler records
// what DOS handed it and answers with the byte at 0103h (set by the test).
// Layout: 0103h answer, 0104h CF after the open, 0105h AX after the open, 0107h AH, 0108h AL,
// 0109h DI seen by the handler, 010Bh InDOS seen by the handler, 010Ch handler calls,
// 010Dh the DOS function.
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
indos:      .long 0
name:       .asciz "A:\\DATA.TXT"

handler:
    inc byte ptr cs:[calls]
    mov cs:[seen_ah], ah
    mov cs:[seen_al], al
    mov cs:[seen_di], di
    NOTE_INDOS indos, seen_indos
    mov al, cs:[answer]
    iret

Begin:
    FIND_INDOS indos
    mov ax, 0x2524
    mov dx, offset handler
    int 0x21
    mov ah, [func]
    mov al, 0
    xor cx, cx
    mov dx, offset name
    int 0x21
    setc byte ptr [result_cf]
    mov [result_ax], ax
    EXIT 0

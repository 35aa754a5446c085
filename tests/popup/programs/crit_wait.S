// A foreground program whose critical-error handler takes its time, as one that asks the user
// does: it opens a file on A: (which the scenario makes not ready), and its 24h handler spins
// for about 40 ms with interrupts enabled, InHandler (103h) set meanwhile, then fails the
// call. Exits with 0 once DOS has returned the failure.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT CRITWAIT_IN_HANDLER
InHandler: .byte 0

Handler:
    mov byte ptr cs:[InHandler], 1
    sti
    push cx
    push dx
    mov dx, 20
1:  mov cx, 5000
2:  loop 2b
    dec dx
    jnz 1b
    pop dx
    pop cx
    mov byte ptr cs:[InHandler], 0
    mov al, 3                       // fail
    iret

Begin:
    mov dx, offset Handler
    mov ax, 0x2524
    int 0x21
    mov dx, offset Name
    mov ax, 0x3D00
    int 0x21
    EXIT 0
Name: .asciz "A:\\CRIT.DAT"

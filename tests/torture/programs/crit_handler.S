// The workload's critical-error handler (24h). It takes its time, as one that asks the user
// would: it polls the keyboard service and computes for several milliseconds with interrupts
// enabled, so that timer ticks and keyboard calls reach the resident programs while DOS's
// critical-error byte is set. Then it fails the call.
#include "workload_board.h"
    .intel_syntax noprefix
    .code16
    .text

    .globl CritHandler
CritHandler:
    mov byte ptr cs:[Board + BOARD_IN_CRIT_HANDLER], 1
    add word ptr cs:[Board + BOARD_CRIT_ERRORS], 1
    sti
    push ax
    push cx
    push dx
    mov dx, 8
1:  mov ah, 0x01
    int 0x16
    mov cx, 3000
2:  loop 2b
    dec dx
    jnz 1b
    pop dx
    pop cx
    pop ax
    mov byte ptr cs:[Board + BOARD_IN_CRIT_HANDLER], 0
    mov al, 3                       // fail
    iret

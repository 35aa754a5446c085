// Interrupt entries that turn a CPU fault or DOS's Ctrl-Break call into the run time's end
// sequence. Neither returns to the interrupted code.

#include "runtime/runtime_start.h"
    .intel_syntax noprefix
    .code16
    .text

// Our segment's registers and a stack compiled code may run on. The interrupted code may have
// been on a foreign stack; on our own stack it stays where it is, so that exit procedures see
// the stack they were interrupted on.
.macro EnterRuntime
    mov ax, cs
    mov ds, ax
    mov es, ax
    mov cx, ss
    cmp cx, ax
    je 1f
    cli
    mov ss, ax
    mov esp, offset StackTop
    sti
1:  movzx esp, sp
    cld
    sti                         // the exit procedures may wait for keys or the timer
.endm

// Interrupt 00h. A 386 pushes the address of the faulting division itself.
// Takes the fault's frame; does not return; IF 1 in the run time's end.
    .globl DivideErrorEntry
DivideErrorEntry:
    pop bx                      // IP
    pop dx                      // CS
    add sp, 2                   // flags
    EnterRuntime
    push dx
    push bx
    data32 call RuntimeDivideError

// Interrupt 23h: DOS saw Ctrl-C or Ctrl-Break and gives us the choice; we end.
// Takes DOS's frame; does not return; IF 1 in the run time's end.
    .globl CtrlBreakEntry
CtrlBreakEntry:
    EnterRuntime
    data32 call RuntimeCtrlBreak

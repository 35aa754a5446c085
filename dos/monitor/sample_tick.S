// SampleTick: the usage monitor's interrupt 08h handler, entered about 1024 times a second in
// whatever code is running, ours or not. DS is then anything, so it never loads it: our data
// is reached through CS, which in the tiny model is the segment the data lives in. Only EAX
// (and BP on the way to the previous handler) is touched, and the flags, which IRET or the
// previous handler's IRET put back.
#include "monitor/monitor_state.h"
#include "runtime/runtime.h"
#include "platform/pc_ports.h"

    .intel_syntax noprefix
    .code16
    .section .text.SampleTick, "ax"
// Interrupt 08h entry: keeps every register; IRET with the caller's flags, or on to the handler
// below as if from the hardware.
    .globl SampleTick
SampleTick:
    push eax                    // the whole register: interrupted 386 code may use the top half

    // Stack sample, only on our own stack. SP before the interrupt is above our push (4)
    // and the interrupt's flags, CS and IP (6); LEA keeps the low 16 bits of ESP + 10
    // whatever the upper half holds.
    mov ax, ss
    cmp ax, cs:[Monitor + MONITOR_SAMPLE_STACK_SEGMENT]
    jne HeapSample
    lea ax, [esp + 10]
    cmp ax, cs:[Monitor + MONITOR_STACK_LOW]
    jae HeapSample
    mov cs:[Monitor + MONITOR_STACK_LOW], ax

HeapSample:
    // A far pointer read as a dword is segment:offset, so one unsigned compare orders it by
    // segment first, then offset.
    mov eax, cs:[HeapAllocPtr]
    cmp eax, cs:[Monitor + MONITOR_HEAP_HIGH]
    jbe CountTick
    mov cs:[Monitor + MONITOR_HEAP_HIGH], eax

CountTick:
    // TickCount + 1 and BiosTickFraction + TimerDivisor in one add; the fraction's carry out
    // of the dword means a whole BIOS period has gone by.
    mov eax, cs:[Monitor + MONITOR_TICK_STEP]
    add cs:[Monitor + MONITOR_TICK_COUNT], eax
    jc PassOn
    mov al, PIC_END_OF_INTERRUPT
    out PIC_MASTER_COMMAND, al
    pop eax
    iret

PassOn:
    // A whole BIOS period has gone by: the previous handler gets this interrupt as if it had
    // come straight from the hardware, with the interrupted registers and flags (IF and TF
    // clear, as an interrupt leaves them), and sends the end of interrupt itself.
    mov word ptr cs:[Monitor + MONITOR_TICK_COUNT], 0
    push bp
    mov bp, sp
    mov ax, [bp + 10]           // above BP (2), EAX (4), IP and CS: the interrupted flags
    and ah, 0xFC
    push ax
    popf
    pop bp
    pop eax
    jmp dword ptr cs:[Monitor + MONITOR_PREV_TIMER_HANDLER]

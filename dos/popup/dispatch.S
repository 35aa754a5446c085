// The dispatcher: decides whether the pending request may run now, runs the pop-up on its own
// stack (with the program's DOS context switched in when it uses DOS) and returns to the
// interrupted code as if nothing had happened.
//
// The interrupted code may itself use 386 registers and compiled code clobbers their upper
// halves, so the full 32-bit registers, FS, GS, EFLAGS and the upper half of ESP are kept on
// the pop-up's stack; the ten-word PopupRegisters block on the interrupted stack keeps only
// the 16-bit halves, and its first nine words are what the interrupted code resumes with.
//
// Pop-up stack, from its top down: the way back as one far pointer for LSS, interrupted SS
// above the interrupted ESP with its own upper half and SP at PopupRegisters; the eight 32-bit
// registers, FS, GS, EFLAGS, the interrupted program's type-ahead (popup/type_ahead.h), the
// handle with the dispatch mode in its upper byte, the enclosing PopupResume (its SP above its
// SS, then its resume point) and the argument. The compiled code the dispatcher calls (the
// type-ahead moves, the DOS context switch both ways) runs below what is pushed at the time,
// as the procedure does.
#include "popup/manager_state.h"
#include "popup/dispatch.h"
#include "popup/popup_table.h"
#include "popup/type_ahead.h"
#include "platform/crit_err_answers.h"
#include "platform/pc_ports.h"
    .intel_syntax noprefix
    .code16
    .section .text.popup_dispatch, "ax"

#define STATE(field) cs:[ManagerState + field]
// The DOS-switch bit of BusyFlags, held while the DOS context is switched either way and while
// the type-ahead is put back: each works on state there is one of (the switch's save area,
// TypeAheadRecord), which a pop-up dispatched meanwhile would take over. It lies in the upper
// byte, which one byte instruction sets or clears.
#define DOS_SWITCH_BYTE STATE(MANAGER_BUSY_FLAGS + 1)
#define DOS_SWITCH_BIT (1 << (BusyBitDosSwitch - 8))
    .if BusyBitDosSwitch < 8 || BusyBitDosSwitch > 15
    .error "the DOS-switch bit is not in BusyFlags' upper byte"
    .endif
#if POPUP_RESUME_SP != POPUP_RESUME_SS + 2
#error "PopupResume's SS and SP are pushed and popped as one dword"
#endif

// Entered by a jump, or by a call made to look like an interrupt, with the interrupted
// caller's interrupt-return frame on top of the stack; keeps every register; ends with IRET
// through that frame (the caller's flags), directly or after the pop-up.
    .globl TryDispatch
TryDispatch:
    cli
    cmp byte ptr STATE(MANAGER_POPUPS_ENABLED), 0
    je NotNow
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    je NotNow
    cmp word ptr STATE(MANAGER_BUSY_FLAGS), 0
    jne NotNow
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 0
    sti
    push ds
    push bx
    movzx bx, byte ptr STATE(MANAGER_REQUESTED_POPUP)
    cmp byte ptr cs:[PopupUsesDos + bx], 0
    je 1f
    lds bx, STATE(MANAGER_IN_DOS_PTR)
    cmp byte ptr ds:[bx], 0
    jne DosBusy
    lds bx, STATE(MANAGER_CRIT_ERR_PTR)
    cmp byte ptr ds:[bx], 0
    jne DosBusy
// Code on DOS's own stack is DOS at work, whatever the two bytes say: FreeDOS, back from a
// critical-error handler, clears its critical-error flag and enables interrupts one
// instruction before it counts itself back into InDOS.
    mov bx, ss
    cmp bx, STATE(MANAGER_IN_DOS_PTR + 2)
    je DosBusy
// The controllers are asked last, once memory has said yes: a request that DOS holds back is
// refused at every tick, and that refusal needs no port. Interrupts stay disabled from here
// into StartPopup, so nothing can come in below the pop-up after the answer.
1:  cli
    call InterruptInService
    pop bx
    pop ds
    jz StartPopup
// A handler below us has not ended its interrupt. Normally it will within the next moments,
// but one that never does (a driver that forgets its end of interrupt on a line it alone uses)
// would hold the request, and every later hot key, for good: so this wait counts down like a
// busy service, and the request runs out if it lasts.
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 1
    call CountDownRequest
    iret
DosBusy:
    pop bx
    pop ds
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 1
NotNow:
    iret

// ZF clear while an interrupt controller has a hardware interrupt in service: a handler
// below us has not sent its end of interrupt, and a pop-up started now would hold back that
// interrupt and every one of lower priority until it ended. Called with interrupts disabled;
// only the flags change. The master's IRQ 2 covers the slave's interrupts, which come through
// it; the slave is read as well where there is one, since its handlers may end the master's
// part first. Each controller is left reading its request register, as the BIOS leaves it.
// Takes nothing, interrupts disabled; returns ZF; keeps every register; IF 0 on exit.
    .globl InterruptInService
InterruptInService:
    push ax
    mov al, PIC_READ_ISR
    out PIC_MASTER_COMMAND, al
    in al, PIC_MASTER_COMMAND
    mov ah, al
    mov al, PIC_READ_IRR
    out PIC_MASTER_COMMAND, al
    cmp byte ptr STATE(MANAGER_SLAVE_PIC), 0
    je 1f
    mov al, PIC_READ_ISR
    out PIC_SLAVE_COMMAND, al
    in al, PIC_SLAVE_COMMAND
    or ah, al
    mov al, PIC_READ_IRR
    out PIC_SLAVE_COMMAND, al
1:  test ah, ah
    pop ax
    ret

// Entered with PopupsEnabled 0, on the interrupted stack.
    .globl StartPopup
// Takes the caller's interrupt frame on top of the stack, IF 0; keeps every register but those
// the pop-up changes in PopupRegisters; ends with IRET through that frame.
StartPopup:
    mov word ptr STATE(MANAGER_PENDING_TICKS), 0
    sti
    pushf                               // PopupRegisters, from its flags word down to AX
    push es
    push ds
    push di
    push si
    push bp
    push dx
    push cx
    push bx
    push ax
    movzx bx, byte ptr STATE(MANAGER_REQUESTED_POPUP)
    mov bh, cs:[PopupUsesDos + bx]      // 1 only where the program's context is not in yet
    sub bh, cs:[DosContextActive]
    mov STATE(MANAGER_DISPATCH_MODE), bh
    movzx si, bl                        // BX, the handle and the mode, stays to the call
    shl si, 2
    mov di, ss                          // compiled code keeps EBX, DI and BP
    mov cx, sp                          // at PopupRegisters
    push dword ptr cs:[PopupProcs + si]
    cli
    lss sp, cs:[PopupStacks + si]
    sti
    push di                             // the way back: SS, then ESP, whose upper half is
    push esp                            // still the interrupted code's, with SP put right
    mov bp, sp
    mov [bp], cx
    mov bp, cx
    pushad
    push fs
    push gs
    pushfd
    movzx esp, sp                       // compiled code addresses the stack through ESP
    push cs                             // the tiny model's one segment
    pop ds
    push cs
    pop es
    cld
    sub sp, TYPE_AHEAD_SIZE             // the keys typed for the program wait here
    mov cs:[TypeAheadRecord], sp        // a near pointer, whose upper word stays 0
    data32 call SetTypeAheadAside
    push bx                             // the handle, the dispatch mode above it
    push dword ptr cs:[PopupResume + POPUP_RESUME_SS]
    push word ptr cs:[PopupResume + POPUP_RESUME_POINT]
    push di                             // the argument: far address of PopupRegisters
    push bp
    cmp bh, 1
    jne 1f
// The DOS context switch is compiled code and runs on the pop-up's stack, below the frame
// above; the procedure's frames later take the same place.
    or byte ptr DOS_SWITCH_BYTE, DOS_SWITCH_BIT
    mov byte ptr cs:[DosContextActive], 1
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 1
    data32 call SwitchToPopupContext
    and byte ptr DOS_SWITCH_BYTE, 0xFF ^ DOS_SWITCH_BIT
1:  mov cs:[PopupResume + POPUP_RESUME_SS], ss
    mov cs:[PopupResume + POPUP_RESUME_SP], sp
    mov word ptr cs:[PopupResume + POPUP_RESUME_POINT], offset PopupDone
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 1
    movzx eax, word ptr cs:[PopupProcs + si]
    call eax                     // a compiled void Proc(FarPtr); we drop the argument
PopupDone:
    add sp, 4
    or byte ptr DOS_SWITCH_BYTE, DOS_SWITCH_BIT
    mov bp, sp
    cmp byte ptr [bp + 7], 1            // the dispatch mode
    jne 2f
    data32 call SwitchBackContext
    mov byte ptr STATE(MANAGER_CRIT_ERROR_SEEN), 0
    mov byte ptr cs:[DosContextActive], 0
2:  pop word ptr cs:[PopupResume + POPUP_RESUME_POINT]
    pop dword ptr cs:[PopupResume + POPUP_RESUME_SS]
    pop bx
    mov bh, 0
    mov byte ptr cs:[PopupPending + bx], 0
    mov cs:[TypeAheadRecord], sp
    data32 call PutTypeAheadBack
    and byte ptr DOS_SWITCH_BYTE, 0xFF ^ DOS_SWITCH_BIT
    add sp, TYPE_AHEAD_SIZE
    popfd
    cli
    pop gs
    pop fs
    popad
    lss esp, [esp]                      // the PopupProc address stays below SP
    pop ax
    pop bx
    pop cx
    pop dx
    pop bp
    pop si
    pop di
    pop ds
    pop es
    push cs                             // the flags word through an interrupt return: on
    call IretToNext                     // some processors a plain popf can let a pending
    iret                                // interrupt in with the wrong flags
IretToNext:
    iret

// Carries on as if the innermost running PopupProc had just returned.
// Takes nothing; does not return; IF 1 on the dispatcher's side it jumps to.
    .globl AbandonPopup
AbandonPopup:
    cli
    mov ss, cs:[PopupResume + POPUP_RESUME_SS]
    mov sp, cs:[PopupResume + POPUP_RESUME_SP]
    sti
    jmp word ptr cs:[PopupResume + POPUP_RESUME_POINT]

// Interrupt 24h inside a DOS-context pop-up: record the error, fail the call (DOS 3 and
// later) or ignore it (DOS 2, which knows no fail answer).
// Takes DOS's critical-error registers; returns AL, the action; keeps every other register;
// IRET with DOS's flags.
#if CRIT_ERR_IGNORE != 0
#error "the answer under DOS 2 is what is left of CRIT_ERR_FAIL once masked with 0"
#endif
    .globl PopupCritErrHandler
PopupCritErrHandler:
    mov byte ptr STATE(MANAGER_CRIT_ERROR_SEEN), 1
    xchg ax, di
    mov STATE(MANAGER_CRIT_ERROR_CODE), al
    xchg ax, di
    mov al, STATE(MANAGER_DOS3_OR_LATER)  // 1 or 0: the answer is fail or ignore
    neg al
    and al, CRIT_ERR_FAIL
    iret

// Ctrl-Break and Ctrl-C do nothing inside a DOS-context pop-up.
// Interrupt 1Bh and 23h entry: keeps every register; IRET with the caller's flags.
    .globl IgnoreInterrupt
IgnoreInterrupt:
    iret
    .globl DispatchEnd
DispatchEnd:

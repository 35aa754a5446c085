// The manager's interrupt handlers. Each one is transparent: the previous handler is entered
// as if by the interrupt itself, with the caller's flags word on the stack and interrupts
// disabled, and the caller gets back the registers and result flags the previous handler
// returned. A tracked pass-on sets the hook's BusyFlags bit, parks the caller's return
// address in the hook's save slot, far-calls the previous handler with the caller's flags
// still on the stack, and rebuilds an interrupt-return frame from the result flags; the
// bit guards the slot, so a re-entered hook jumps straight on instead. A hook's bit number in
// BusyFlags is its index (popup/hook_list.h).
#include "popup/manager_state.h"
#include "popup/module_registry.h"
#include "popup/popup_table.h"
#include "platform/bios_data.h"
#include "platform/pc_ports.h"
    .intel_syntax noprefix
    .code16
    .section .text.popup_hooks, "ax"

#define STATE(field) cs:[ManagerState + field]
#define PREV(hook) cs:[ManagerState + MANAGER_PREV_HANDLER + 4 * hook]
#define SLOT(hook) cs:[ManagerState + MANAGER_SAVE_SLOTS + 4 * hook]

// The tracked pass-on itself, entered with interrupts disabled and the hook's bit already set.
// 25h and 26h return by far return and leave the caller's flags on the stack, which is
// where their callers expect them; the rebuilt frame goes on top.
.macro PASS_ON hook
    pop dword ptr SLOT(\hook)
    call dword ptr PREV(\hook)
    pushf
    cli
    push dword ptr SLOT(\hook)
.endm

// An interrupt entry that tracks its service: takes and returns what the handler below does;
// keeps every other register; flags (IF with them) as the handler below returns them.
.macro BUSY_HOOK name, hook
    .globl \name
\name:
    cli
    bts word ptr STATE(MANAGER_BUSY_FLAGS), \hook
    jc 1f
    PASS_ON \hook
    btr word ptr STATE(MANAGER_BUSY_FLAGS), \hook
    iret
1:  jmp dword ptr PREV(\hook)
.endm

// The hooks of kind Busy in popup/hook_list.h, in its order.
#define MANAGER_BUSY_ENTRY_Busy(name, handler) BUSY_HOOK handler, Hook##name ;
#define MANAGER_BUSY_ENTRY_Own(name, handler)
#define MANAGER_BUSY_ENTRY(name, vector, handle, handler, kind, when, intercepted) \
  MANAGER_BUSY_ENTRY_##kind(name, handler)
    MANAGER_HOOKS(MANAGER_BUSY_ENTRY)

// Timer (08h). About a thousand times a second with nothing pending: one test and on; with a
// request pending, the chain below runs first and the request is then dispatched or counted
// down.
// Interrupt 08h entry: keeps every register; flags as the handler below returns them; may
// dispatch (TryDispatch) before its IRET.
    .globl TimerHook
TimerHook:
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    jne TimerPending
    cli
    jmp dword ptr PREV(Hook08)
    .globl TimerPending               // measurement points for the benchmark
TimerPending:
    cli
    bts word ptr STATE(MANAGER_BUSY_FLAGS), Hook08
    jc TimerReentered
    PASS_ON Hook08
    btr word ptr STATE(MANAGER_BUSY_FLAGS), Hook08
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    je TimerDone
    cmp word ptr STATE(MANAGER_BUSY_FLAGS), 0
    je TryDispatch
    call CountDownRequest
TimerDone:
    iret
TimerReentered:
    pushf
    call CountDownRequest
    popf
    jmp dword ptr PREV(Hook08)

// A request that runs out is dropped without trace. Its life
// is counted in BIOS ticks, not in timer interrupts: only the first countdown within each tick
// of the BIOS's clock counts, so a request lasts the same busy time at 18.2 Hz, at the usage
// monitor's 1024 Hz or at whatever rate another program runs the timer.
// Takes nothing, interrupts disabled; returns nothing; keeps every register but the flags;
// IF 1 on exit.
    .globl CountDownRequest
CountDownRequest:
    push ds
    push bx
    mov ds, STATE(MANAGER_BIOS_DATA_SEGMENT)
    mov bx, ds:[BIOS_DATA_TICK_COUNT]
    cmp bx, STATE(MANAGER_COUNTED_TICK)
    je 1f
    mov STATE(MANAGER_COUNTED_TICK), bx
    dec word ptr STATE(MANAGER_PENDING_TICKS)
    jnz 1f
    movzx bx, byte ptr STATE(MANAGER_REQUESTED_POPUP)
    mov byte ptr cs:[PopupPending + bx], 0
1:  pop bx
    pop ds
    sti
    ret

// Keyboard hardware (09h). Where the BIOS calls the keyboard intercept, start-up puts
// KeyPassOn itself into the vector and the hot key is recognised in KeyInterceptHook, from the
// scan code the BIOS has read: port 60h is never touched. Elsewhere the port is peeked at
// while a shift key is held, with the keyboard interface held (8042 command ADh) from before
// that read until the BIOS below has read the byte too. A controller that hands over its next
// byte the moment one is read (QEMU's, a BIOS's USB keyboard emulation) then has no next
// byte to hand over, and the BIOS reads the byte it was interrupted for.
// Interrupt 09h entry: keeps every register; a hot key is swallowed (IRET with the caller's
// flags), any other key goes on with the flags the handler below returns.
    .globl KeyboardHook
KeyboardHook:
    sti
    push ds
    mov ds, STATE(MANAGER_BIOS_DATA_SEGMENT)
    test byte ptr ds:[BIOS_DATA_SHIFT_FLAGS], BIOS_SHIFT_KEYS
    jnz ShiftHeld
    pop ds
    BUSY_HOOK KeyPassOn, Hook09

// KeyboardHook's way with a shift key held.
// Takes the caller's frame with DS pushed on it, IF 1; keeps every register; a hot key is
// swallowed (IRET with the caller's flags, IF 0 until then), any other key goes on to the
// handler below and returns with its flags.
    .globl ShiftHeld
ShiftHeld:
    push ax
    cli
    mov ah, KEYBOARD_DISABLE
    call KeyboardCommand
    in al, KEYBOARD_DATA_PORT
    call HotKeyCheck
    jc ShiftHeldTake
    pop ax
    pop ds
    bts word ptr STATE(MANAGER_BUSY_FLAGS), Hook09
    jc ShiftHeldReentered
    PASS_ON Hook09
    call KeyboardOn
    btr word ptr STATE(MANAGER_BUSY_FLAGS), Hook09
    iret
// Re-entered (a key that came in while the BIOS below had this hook's previous key, once it
// had read it), the hook still looks at the key; it passes it on by an ordinary call, since
// the save slot is in use.
ShiftHeldReentered:
    pushf
    call dword ptr PREV(Hook09)
    cli
    call KeyboardOn
    iret
// Still with interrupts disabled: from here the keystroke's interrupt ends before any other
// can come in. A dispatch chance that fell inside it before would find IRQ 1 in service at
// the controller and let the request wait (a pop-up started there would hold back every
// later key).
ShiftHeldTake:
    call KeyboardOn
    in al, SYSTEM_CONTROL_PORT      // acknowledge the keystroke to the keyboard
    mov ah, al
    or al, SYSTEM_CONTROL_KEYBOARD_ACK
    out SYSTEM_CONTROL_PORT, al
    jmp 2f
2:  mov al, ah
    out SYSTEM_CONTROL_PORT, al
    jmp 3f
3:  mov al, PIC_END_OF_INTERRUPT
    out PIC_MASTER_COMMAND, al
    pop ax
    pop ds
    iret

// Takes nothing; returns nothing; keeps every register but the flags; IF unchanged.
KeyboardOn:
    push ax
    mov ah, KEYBOARD_ENABLE
    call KeyboardCommand
    pop ax
    ret

// AH to the 8042's command port, once its input buffer is empty or after 65,536 looks.
// Takes AH, the command; returns nothing; clobbers AL and the flags; IF unchanged.
KeyboardCommand:
    push cx
    xor cx, cx
1:  in al, KEYBOARD_STATUS_PORT
    test al, KEYBOARD_INPUT_FULL
    loopnz 1b
    mov al, ah
    out KEYBOARD_STATUS_PORT, al
    pop cx
    ret

// Keyboard intercept (15h, AH = 4Fh, AL the scan code, carry set), which the BIOS's IRQ 1
// handler calls for every scan code it reads. Returning carry clear takes the key: the BIOS
// then ends the interrupt without acting on it, so a hot key never reaches it.
// Interrupt 15h entry: a hot key's scan code returns with carry clear (IRET); every other call
// goes on to the handler below with the caller's flags and registers.
    .globl KeyInterceptHook
KeyInterceptHook:
    pushf
    cmp ah, 0x4F
    jne InterceptPassOn
    push ds
    mov ds, STATE(MANAGER_BIOS_DATA_SEGMENT)
    test byte ptr ds:[BIOS_DATA_SHIFT_FLAGS], BIOS_SHIFT_KEYS
    jz InterceptNoHotKey
    call HotKeyCheck
    jc InterceptTake
InterceptNoHotKey:
    pop ds
InterceptPassOn:
    popf
    jmp dword ptr PREV(Hook15)
InterceptTake:
    pop ds
    popf
    push bp
    mov bp, sp
    and byte ptr ss:[bp + 6], 0xFE  // the caller's carry: clear
    pop bp
    iret

// Whether a scan code, seen while a shift key is held, is a pop-up's hot key with exactly its
// shift keys held; if so the request is filed where one may be.
// Takes AL and DS; returns CF; keeps every register; IF 0 on exit with carry set, else as it was.
HotKeyCheck:
    push ax
    push bx
    cmp al, 0x53                    // releases, the E0h prefix and keys past Del never fire
    ja 1f
    movzx bx, al
    mov al, cs:[HandleByScan + bx]
    test al, al
    jz 1f
    mov ah, ds:[BIOS_DATA_SHIFT_FLAGS]
    and ah, BIOS_SHIFT_KEYS
    cmp ah, cs:[ShiftByScan + bx]   // the held shift keys must be exactly the mask
    jne 1f
    cli
    cmp byte ptr STATE(MANAGER_POPUPS_ENABLED), 1
    jne 2f
    movzx bx, al
    cmp byte ptr cs:[PopupPending + bx], 0
    jne 2f
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    jne 2f
    mov byte ptr cs:[PopupPending + bx], 1
    mov STATE(MANAGER_REQUESTED_POPUP), al
    mov ax, STATE(MANAGER_REQUEST_TIMEOUT)
    mov STATE(MANAGER_PENDING_TICKS), ax
2:  stc
    jmp 3f
1:  clc
3:  pop bx
    pop ax
    ret

// Keyboard service (16h): the module registry's answer first, then a blocking read turned
// into a polling loop that offers the dispatcher a chance at every poll. Every other call
// offers its chance first, so that the shift flags a program asked for, or whether a key
// waits, are those of the moment its call returns, not of a moment before a pop-up.
// Interrupt 16h entry: returns what the handler below returns (the registry's answers in AX,
// ES:DI or 0040:00F0); keeps every other register; may dispatch before it passes a call on.
    .globl KeyServiceHook
KeyServiceHook:
    sti
    cmp ax, MODULE_QUERY_FIRST
    je Query
    cmp ax, MODULE_QUERY_SECOND
    je Query
    cli
    test word ptr STATE(MANAGER_BUSY_FLAGS), 1 << Hook16
    jnz KeyServiceDirect
    cmp ah, 0x00
    je KeyWait
    cmp ah, 0x10
    jne KeyServiceOnce
    cmp byte ptr STATE(MANAGER_ENHANCED_KEYBOARD), 1
    je KeyWait
KeyServiceOnce:                     // entered with interrupts disabled
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    je KeyServicePassOn
    sti                             // the frame TryDispatch returns through has IF set, as an
    pushf                           // interrupt's would: a timer tick held back while it ran
    push cs                         // comes in before our bit is set, not inside the call,
    call TryDispatch                // where it would count the request down as held back
    cli
KeyServicePassOn:
    bts word ptr STATE(MANAGER_BUSY_FLAGS), Hook16
    PASS_ON Hook16
    btr word ptr STATE(MANAGER_BUSY_FLAGS), Hook16
    iret
KeyServiceDirect:
    cli
    jmp dword ptr PREV(Hook16)

// Either form of the registry's query, once we are registered: ours is the newest record.
Query:
    cmp byte ptr cs:[IsRegistered], 0
    je KeyServiceDirect
    mov dword ptr cs:[OwnModule + MODULE_RECORD_PREV], 0
    cmp ax, MODULE_QUERY_FIRST
    jne QuerySecond
    mov ax, MODULE_ANSWER_FIRST
    push cs
    pop es
    mov di, offset OwnModule
    iret
QuerySecond:
    mov ax, MODULE_ANSWER_SECOND
    push ds
    mov ds, STATE(MANAGER_BIOS_DATA_SEGMENT)
    mov word ptr ds:[BIOS_DATA_COMM_AREA], offset OwnModule
    mov ds:[BIOS_DATA_COMM_AREA + 2], cs
    pop ds
    iret

// The read function stays on the stack, so a pop-up that itself waits for a key from inside
// this loop gets a loop of its own. Each poll hands the handler below a copy of the caller's
// own flags word, as the caller's interrupt would have: a handler there may look at it (at
// its interrupt flag above all) to decide what it may do.
KeyWait:
    push ax
KeyPoll:
    sti
    pop ax
    push ax
    inc ah                          // 00h -> 01h, 10h -> 11h: is a key waiting?
    cli
    bts word ptr STATE(MANAGER_BUSY_FLAGS), Hook16
    push ax                         // room for the copy
    push bp
    mov bp, sp                      // bp+2 the copy, +4 AX, +6 the caller's IP, CS, flags
    push word ptr ss:[bp + 10]
    pop word ptr ss:[bp + 2]
    pop bp
    call dword ptr PREV(Hook16)
    cli
    jnz KeyReady                    // the zero flag is clear when a key waits
    btr word ptr STATE(MANAGER_BUSY_FLAGS), Hook16
    cmp word ptr STATE(MANAGER_BUSY_FLAGS), 0
    jne KeyPoll
    pushf
    push cs
    call TryDispatch
    jmp KeyPoll
// A key waits: it is read at once, with interrupts disabled and our bit still set, so that no
// dispatch chance falls between the poll and the read. A pop-up started there would take the
// key, and the read would then wait inside the handler below with our bit set, where no hot
// key could pop up until the next key.
KeyReady:
    pop ax
    jmp KeyServicePassOn

// DOS idle (28h): while DOS waits at its prompt, InDOS is 1 and the dispatcher's own test
// would refuse, so a pending pop-up is started from here, once the chain below has run. Some
// kernels issue 28h also while a critical-error handler reads its answer through DOS: the
// failed call then waits on DOS's disk stack, which any DOS call of ours would overwrite, so
// a pop-up that uses DOS waits there as it does for a busy DOS.
// Interrupt 28h entry: keeps every register; flags as the handler below returns them; may go
// on into StartPopup with the caller's frame.
    .globl IdleHook
IdleHook:
    cli
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    je IdleDirect
    test word ptr STATE(MANAGER_BUSY_FLAGS), 1 << Hook28
    jnz IdleDirect
    sti
    push ds
    push bx
    lds bx, STATE(MANAGER_IN_DOS_PTR)
    cmp byte ptr ds:[bx], 2
    jae IdleRefused
    movzx bx, byte ptr STATE(MANAGER_REQUESTED_POPUP)
    cmp byte ptr cs:[PopupUsesDos + bx], 0
    je 1f
    lds bx, STATE(MANAGER_CRIT_ERR_PTR)
    cmp byte ptr ds:[bx], 0
    jne IdleRefused
1:  pop bx
    pop ds
    cli
    bts word ptr STATE(MANAGER_BUSY_FLAGS), Hook28
    PASS_ON Hook28
    btr word ptr STATE(MANAGER_BUSY_FLAGS), Hook28
    cmp word ptr STATE(MANAGER_PENDING_TICKS), 0
    je IdleDone
    call InterruptInService
    jnz IdleHeld
    mov byte ptr STATE(MANAGER_POPUPS_ENABLED), 0
    jmp StartPopup
IdleHeld:                           // a handler below has not ended its interrupt: see TryDispatch
    call CountDownRequest
IdleDone:
    iret
IdleRefused:
    pop bx
    pop ds
    cli
IdleDirect:
    jmp dword ptr PREV(Hook28)
    .globl HooksEnd
HooksEnd:

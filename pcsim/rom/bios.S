// The emulated PC's ROM: one real-mode entry per BIOS and DOS service. Each entry is plain
// 16-bit code that traps to the emulator for the work itself, so that a program hooking a
// vector chains into real code, and so that the services reach other services through the
// interrupt table exactly as on a PC (the timer issuing 1Ch, DOS's console wait issuing 28h
// and calling 16h, a critical error issuing 24h).
#include "rom_layout.h"
#include "hardware/port_numbers.h"

#define TRAP(id) .byte 0xCD, TRAP_VECTOR, id

    .intel_syntax noprefix
    .code16
    .text

// An `sti` where a real BIOS runs with interrupts enabled before it is done (or before its end
// of interrupt). Each one's address goes into a table after the code, so that a run that wants
// atomic BIOS services can have them all turned into `nop`s, leaving every count the same.
    .subsection 1
windows:
    .subsection 0
.macro WINDOW
window\@:
    sti
    .subsection 1
    .word window\@
    .subsection 0
.endm

// The caller's registers as DOS keeps them while it works: AX at the top, as 24h's handler
// finds them.
.macro PUSH_CALLER
    push es
    push ds
    push bp
    push di
    push si
    push dx
    push cx
    push bx
    push ax
.endm

.macro POP_CALLER
    pop ax
    pop bx
    pop cx
    pop dx
    pop si
    pop di
    pop bp
    pop ds
    pop es
.endm

entries:
    .word int00, 0, 0, 0, 0, int05, 0, 0                  // 00h-07h
    .word int08, int09, 0, 0, 0, 0, int0e, 0              // 08h-0Fh
    .word int10, int11, int12, int13, int14, int15, int16, int17   // 10h-17h
    .word 0, 0, int1a, 0, 0, 0, 0, 0                      // 18h-1Fh
    .word int20, int21, 0, int23, int24, int25, int26, int27   // 20h-27h
    .word 0, int29, 0, 0, 0, 0, 0, 0                      // 28h-2Fh
    .word 0, 0, 0, int33, 0, 0, 0, 0                      // 30h-37h
    .fill 0x70 - 0x38, 2, 0
    .word 0, 0, 0, 0, 0, 0, int76, 0                      // 70h-77h
    .fill 256 - 0x78, 2, 0
labels:
    .word plain_iret, dos_key_wait, dos_crit, int21, shell, shell_return, dos_ctrlc, 0
    .word windows, windows_end, dos_con_poll, con_drain, kw_idle, key_intercept_call
    .word dos_file

plain_iret:
    iret

int05:
    TRAP(T_PRINTSCREEN)
    iret

// Divide overflow: DOS's handler reports it and ends the program.
int00:
    TRAP(T_DIVIDE)
    iret

// IRQ 0. The tick count is the BIOS's; 1Ch runs before the end of interrupt, as on the PC.
int08:
    WINDOW
    push ax
    TRAP(T_TICK)
    int 0x1C
    cli
    mov al, 0x20
    out PIC_MASTER_PORT, al
    pop ax
    iret

// IRQ 1. The scan code is offered to the keyboard intercept first (15h, AH = 4Fh, carry set;
// carry clear on return: taken, AL: the code to go on with), where the machine has one (the
// emulator turns the int into two nops where it has not). The emulator turns the code into
// shift flags and key words; AH comes back with bit 0 for Ctrl-Break (issue 1Bh) and bit 1
// for Print Screen (issue 05h). The loop stands for the rest of a real BIOS's work on the
// key, done with interrupts enabled before the EOI.
int09:
    WINDOW
    push ax
    in al, KBC_DATA_PORT
    mov ah, 0x4F
    stc
key_intercept_call:
    int 0x15
    mov ah, 0
    jnc 4f
    TRAP(T_KEY)
4:  push cx
    mov cx, KEY_WORK_LOOPS
3:  loop 3b
    pop cx
    push ax
    in al, SYSTEM_CONTROL_PORT
    or al, 0x80
    out SYSTEM_CONTROL_PORT, al
    and al, 0x7F
    out SYSTEM_CONTROL_PORT, al
    pop ax
    cli
    test ah, 1
    jz 1f
    int 0x1B
1:  mov al, 0x20
    out PIC_MASTER_PORT, al
    test ah, 2
    jz 2f
    sti
    int 0x05
2:  pop ax
    iret

// Video. Real BIOSes enable interrupts at once; a scroll moves one row of its window at a time,
// SI counting them, so that interrupts come in between rows.
int10:
    WINDOW
    cmp ah, 0x06
    je 1f
    cmp ah, 0x07
    je 1f
    TRAP(T_VIDEO)
    iret
1:  push si
    xor si, si
2:  TRAP(T_SCROLL_ROW)              // ZF=1 once the last row is done
    jz 3f
    inc si
    jmp 2b
3:  pop si
    iret

int11:
    TRAP(T_EQUIPMENT)
    iret

int12:
    TRAP(T_MEMSIZE)
    iret

// The disk: the call waits with interrupts enabled for its drive's interrupt (IRQ 6, IRQ 14)
// and can be made to stay busy for longer (the emulator answers ZF=1 to the wait trap until
// then) and to call itself once (CF=1 after the begin trap).
int13:
    WINDOW
    TRAP(T_DISK_BEGIN)
    jnc 1f
    pushad
    push ds
    push es
    int 0x13
    pop es
    pop ds
    popad
1:  TRAP(T_DISK_WAIT)
    jnz 2f
    sti
    hlt
    jmp 1b
2:  TRAP(T_DISK_END)
    iret

// The drives' interrupts: the flag the waiting disk call looks at, then the end of interrupt
// (the slave's first for the hard disk).
int0e:
    push ax
    TRAP(T_FLOPPY_IRQ)
    mov al, 0x20
    out PIC_MASTER_PORT, al
    pop ax
    iret

int76:
    push ax
    TRAP(T_FIXED_DISK_IRQ)
    mov al, 0x20
    out PIC_SLAVE_PORT, al
    out PIC_MASTER_PORT, al
    pop ax
    iret

int14:
    TRAP(T_SERIAL)
    iret

// System services. The wait (86h, CX:DX microseconds) halts with interrupts enabled until the
// emulator answers ZF=0 to its check: it ends at the first interrupt after its time is up.
int15:
    cmp ah, 0x86
    je 1f
    TRAP(T_SYSTEM)
    iret
1:  TRAP(T_WAIT_BEGIN)
2:  TRAP(T_WAIT_CHECK)
    jnz 3f
    sti
    hlt
    jmp 2b
3:  TRAP(T_SYSTEM)
    iret

// Keyboard service: a read that finds the buffer empty waits with interrupts enabled; with
// idle key polls chosen, a status call that finds it empty halts until the next interrupt
// before it returns (CF=1 from the trap), as power-saving keyboard drivers do.
int16:
    sti
    TRAP(T_KBD)
    jnz 1f
    sti
    hlt
    jmp int16
1:  jnc 2f
    sti
    hlt
2:  iret

int17:
    TRAP(T_PRINTER)
    iret

int1a:
    TRAP(T_TIME)
    iret

int20:
    mov ax, 0x4C00
    // fall through into DOS

// DOS. The emulator raises InDOS for the call and either completes it at once or sends the
// stub to one of the labels below, which keep InDOS raised while they wait or call out.
// Before the console functions (and before nearly all while Ctrl-Break checking is on) DOS
// asks the keyboard service whether a Ctrl-C (or Ctrl-Break's 0000h) waits, and takes it.
int21:
    TRAP(T_DOS_ENTER)               // ZF=0: look for a waiting Ctrl-C first
    jz 2f
    push ax
    mov ah, 0x01
    int 0x16
    jz 1f
    test ax, ax
    jz 3f
    cmp al, 0x03
    jne 1f
3:  mov ah, 0x00
    int 0x16
    pop ax
    TRAP(T_DOS_BREAK)               // on to dos_ctrlc
1:  pop ax
2:  TRAP(T_DOS)
    iret

// Console status for 06h, 0Bh and 0Ch: ask the keyboard service whether a key waits; the
// call then has the key read (ZF=0 back from T_DOS_POLLED) and, for a flush, looks again
// (ZF=0 back from T_DOS_TAKEN). [SS:SP] is the caller's AX.
dos_con_poll:
    push ax
1:  mov ah, 0x01
    int 0x16
    TRAP(T_DOS_POLLED)
    jz 2f
    mov ah, 0x00
    int 0x16
    TRAP(T_DOS_TAKEN)
    jnz 1b
2:  pop ax
    TRAP(T_DOS_DONE)
    iret

// Console output: whatever a trap wrote to the console goes out here, one character at a
// time through 29h, before the code the trap returned to carries on (a far return to it).
con_drain:
    pushf
    push ax
1:  TRAP(T_CON_NEXT)                // AL the next character; ZF=1 once none is left
    jz 2f
    int 0x29
    jmp 1b
2:  pop ax
    popf
    retf

// Console input: a break check, then poll the keyboard service; the idle interrupt between
// polls.
dos_key_wait:
    push ax
kw_poll:
    TRAP(T_DOS_WAIT_BREAK)          // ZF=0: Ctrl-Break's flag was up, the call ends in ^C
    jnz kw_done
    mov ah, 1
    int 0x16
    jnz kw_have
    int 0x28
    sti
    hlt
kw_idle:                            // where the interpreter idles at its prompt
    jmp kw_poll
kw_have:
    mov ah, 0
    int 0x16
    TRAP(T_DOS_KEY)
    jz kw_poll
kw_done:
    pop ax
    TRAP(T_DOS_DONE)
    iret

// Ctrl-C seen by a console call: the caller's registers are back; a handler that returns
// by iret has the call made again.
dos_ctrlc:
    int 0x23
    jmp int21

// A critical error: the caller's registers lie above the handler's return frame, as DOS
// leaves them for handlers that inspect them.
dos_crit:
    PUSH_CALLER
    TRAP(T_CRIT_SETUP)
    int 0x24
// Back from the handler DOS tidies up on its own stack with interrupts disabled, then, as
// FreeDOS does it, clears the critical-error byte and enables interrupts one instruction
// before it counts itself back into InDOS: an interrupt that came due meanwhile lands in
// between, inside DOS with both bytes 0.
    TRAP(T_CRIT_ANSWER)             // onto DOS's stack, the critical-error byte 0
    push cx
    mov cx, CRIT_TIDY_LOOPS
1:  loop 1b
    pop cx
    sti
    nop
    TRAP(T_CRIT_IN_DOS)             // InDOS up again, back on the caller's stack, cli
    POP_CALLER
    TRAP(T_CRIT_RESUME)
    iret

int23:
    TRAP(T_CTRL_C)
    iret

// The interpreter's critical-error handler: the answer chosen for the run, or (CF=1) the
// question at the console, read through DOS until the key is one of the answers offered.
int24:
    TRAP(T_CRIT_DEFAULT)
    jnc 2f
1:  TRAP(T_CRIT_ASK)
    mov ah, 0x01
    int 0x21
    TRAP(T_CRIT_KEY)                // ZF=1: ask again; otherwise AL the answer
    jz 1b
2:  iret

// DOS's sectors go through the disk service by the vector, one call of 13h for each, on
// DOS's disk stack: the trap before each call loads its registers (ZF=1: none left, back on
// the caller's stack), the trap after it takes the BIOS's answer. Between two sectors DOS
// does its own work on its buffers with interrupts enabled, as real kernels run. The caller's
// registers are kept on the caller's stack meanwhile.
dos_sectors:
    PUSH_CALLER
1:  TRAP(T_DOS_SECTOR)
    jz 2f
    int 0x13
    TRAP(T_DOS_SECTOR_DONE)
    sti
    mov cx, DOS_SECTOR_WORK_LOOPS
3:  loop 3b
    jmp 1b
2:  cli
    POP_CALLER
    ret

// A file call of 21h that reads or writes its drive: the sectors, then the call's result (or,
// when the BIOS failed, on to the critical error).
dos_file:
    call dos_sectors
    TRAP(T_DOS_FILE_DONE)
    iret

// Absolute disk read and write (ZF=1 from the first trap: refused at once) return by far
// return with the flags left on the stack.
int25:
    TRAP(T_ABS_DISK)
    jz 1f
    call dos_sectors
    TRAP(T_ABS_DONE)
1:  retf

int26:
    TRAP(T_ABS_WRITE)
    jz 1f
    call dos_sectors
    TRAP(T_ABS_DONE)
1:  retf

int27:
    TRAP(T_TSR27)
    iret

// Fast console output, as DOS's console driver does it: BIOS teletype.
int29:
    push ax
    push bx
    mov ah, 0x0E
    mov bx, 0x0007
    int 0x10
    pop bx
    pop ax
    iret

int33:
    TRAP(T_MOUSE)
    iret

// The command interpreter: runs a batch file's lines or queued commands, otherwise reads one at
// its prompt through DOS buffered input, as the real one does.
shell:
    TRAP(T_SHELL_NEXT)              // the prompt, or the echo of a queued command (CF=1)
    jc 1f
    mov ah, 0x0A
    mov dx, 0x180
    int 0x21
    TRAP(T_SHELL_LINE)              // CF=1: the line names a program
    jnc shell
1:  TRAP(T_SHELL_EXEC)
    jmp shell

// A program has ended. A batch file's program ended by Ctrl-C has the interpreter ask whether
// to end the batch file, and read the answer through DOS until it is Y or N.
shell_return:
    TRAP(T_SHELL_RETURN)            // CF=1: the question is out
    jnc shell
1:  mov ah, 0x01
    int 0x21
    TRAP(T_SHELL_ANSWER)            // ZF=1: neither Y nor N, asked again
    jz 1b
    jmp shell

    .subsection 1
windows_end:

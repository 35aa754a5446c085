// Program entry. DOS has loaded the start-up part right after the resident data; its first
// piece, run where DOS loaded it, moves it up to where it is linked to run (see com.ld), with
// 8086 instructions only, and jumps there. Everything up to Cpu386Found runs on any x86, so
// that an 8086 or 80286 gets a readable refusal instead of an invalid-opcode crash; then the
// tiny model is set up and the C++ side of the run time takes over.
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"

    .intel_syntax noprefix
    .code16

    // Read by the linker script: the stack the start-up part is moved on.
    .globl StartupStackSize
    .set StartupStackSize, 256

    // All that stays resident of the entry: the jump DOS enters at 100h. Takes what DOS
    // hands a .COM; never returns (the program ends through DOS).
    .section .text.start, "ax"
    .globl _start
_start:
    jmp StartupLoad

    // Runs at its load address, not where it is linked: relative jumps only, and its own
    // addresses translated. The linker script puts it first in the start-up part.
    .section .text.start.move, "ax"
    // Takes DS = CS = the PSP; returns only by jumping to StartupEntry, or ends the program;
    // clobbers everything; IF as DOS gave it.
    .globl MoveStartupPart
MoveStartupPart:
    // DOS hands a .COM all of a block but does not promise one large enough for the start-up
    // part where it runs; below that, our stack and BSS would not fit either.
    mov bx, word ptr ds:[2]
    mov ax, cs
    sub bx, ax
    cmp bx, offset StartupParagraphs
    jb NoMemory
    // Our own stack above the destination: the one DOS gave us may lie anywhere in the block,
    // and an interrupt during the move must not write into either copy.
    mov sp, offset StartupStackTop
    // The destination lies above the source and the two may overlap: move from the top down.
    // The destination never reaches down to this code, which is at the source's bottom.
    mov cx, offset StartupSize
    mov si, offset StartupLoad - 1
    add si, cx
    mov di, offset StartupBase - 1
    add di, cx
    std
    rep movsb
    cld
    mov ax, offset StartupEntry
    jmp ax

NoMemory:
    mov bp, offset StartupLoad
    sub bp, offset StartupBase
    mov si, offset NeedMemoryText
    call WriteRefusal
    mov si, offset ProgramName
    call WriteRefusal
    mov si, offset FullStopText
    call WriteRefusal
    mov ax, 0x4C01
    int 0x21

    // Writes the length-prefixed text whose linked address is SI to standard output; the
    // program names itself in the refusals with ProgramName (runtime/runtime.h). A text in the
    // start-up part is read BP bytes from where it is linked: where DOS loaded it before the
    // move, BP 0 after. Takes SI and BP; returns nothing; clobbers AX, BX, CX, DX, SI and the
    // flags, DF clear; IF unchanged.
WriteRefusal:
    cmp si, offset StartupBase
    jb 1f
    add si, bp
1:  cld
    xor cx, cx
    lodsb
    mov cl, al
    mov dx, si
    mov bx, 1
    mov ah, 0x40
    int 0x21
    ret

    // The start-up part begins here; the modules' start-up calls and the main body's follow.
    // Takes the moved part and our stack; never returns; IF 1 from Cpu386Found on.
    .section .text.start.begin, "ax"
StartupEntry:
    pushf                       // the caller's flags, put back after the probe
    pushf
    pop ax
    mov cx, ax
    and ax, 0x0FFF
    push ax
    popf
    pushf
    pop ax
    and ax, 0xF000
    cmp ax, 0xF000              // 8086, 8088, V20, 80186: bits 12-15 cannot be cleared
    je NoCpu386
    mov ax, cx
    or ax, 0x7000
    push ax
    popf
    pushf
    pop ax
    test ax, 0x7000             // 80286 in real mode: IOPL and NT cannot be set
    jz NoCpu386
    popf
    jmp Cpu386Found

NoCpu386:
    popf
    xor bp, bp
    mov si, offset ProgramName
    call WriteRefusal
    mov si, offset NeedCpuText
    call WriteRefusal
    mov ax, 0x4C01
    int 0x21

Cpu386Found:
    cli
    mov esp, offset StackTop    // upper half zero: compiled code addresses the stack with ESP
    sti
    mov di, offset BssStart
    mov cx, offset BssEnd
    sub cx, di
    xor al, al
    rep stosb
    mov di, offset StackBottom
    mov cx, RUNTIME_STACK_SIZE / 2
    mov ax, RUNTIME_STACK_FILL
    rep stosw
    data32 call RuntimeStart
    // The modules' start-up calls come here, then the main body: its return ends with code 0.
    .section .text.start.main, "ax"
    data32 call ProgramMain
    data32 push 0
    data32 call Halt

    .section .startup.data.start, "a"
NeedCpuText:
    .byte 1f - 0f
0:  .ascii " needs an 80386 or later processor.\r\n"
1:
NeedMemoryText:
    .byte 1f - 0f
0:  .ascii "Not enough memory to run "
1:
FullStopText:
    .byte 1f - 0f
0:  .ascii ".\r\n"
1:

    .section .stack, "aw", @nobits
    .balign 4
    .space RUNTIME_STACK_SIZE

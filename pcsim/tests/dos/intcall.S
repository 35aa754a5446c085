// Issues a sequence of software interrupts with registers the test writes before the first
// instruction runs, and stores the registers and flags each returns with. An interrupt is
// entered as the CPU would (flags pushed, interrupts disabled, far call through the table).
// Layout (program_layouts.h): the count, then sixteen entries of 36 bytes: in = vector, AX BX
// CX DX SI DI BP ES (words); out = AX BX CX DX SI DI BP ES FLAGS; then room for data.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT INTCALL_COUNT
count:   .byte 0
    AT INTCALL_ENTRIES
entries: .space 16 * INTCALL_ENTRY_SIZE
left:    .byte 0
cur:     .word 0
target:  .long 0

    .org 0x280
Begin:
    mov al, [count]
    mov [left], al
    mov si, offset entries
next:
    cmp byte ptr cs:[left], 0
    je done
    mov cs:[cur], si
    mov bx, cs:[si]
    shl bx, 2
    xor ax, ax
    mov es, ax
    mov ax, es:[bx]
    mov cs:[target], ax
    mov ax, es:[bx + 2]
    mov cs:[target + 2], ax
    mov ax, cs:[si + 16]
    mov es, ax
    mov ax, cs:[si + 2]
    mov bx, cs:[si + 4]
    mov cx, cs:[si + 6]
    mov dx, cs:[si + 8]
    mov di, cs:[si + 12]
    mov bp, cs:[si + 14]
    mov si, cs:[si + 10]
    pushf
    cli
    call dword ptr cs:[target]
    pushf
    push si
    mov si, cs:[cur]
    mov cs:[si + 18], ax
    pop ax
    mov cs:[si + 26], ax
    pop ax
    mov cs:[si + 34], ax
    mov cs:[si + 20], bx
    mov cs:[si + 22], cx
    mov cs:[si + 24], dx
    mov cs:[si + 28], di
    mov cs:[si + 30], bp
    mov cs:[si + 32], es
    // 25h and 26h return by far return and leave the caller's flags on the stack.
    cmp word ptr cs:[si], 0x25
    je 1f
    cmp word ptr cs:[si], 0x26
    jne 2f
1:  popf
2:  push cs
    pop ds
    add si, INTCALL_ENTRY_SIZE
    dec byte ptr cs:[left]
    jmp next
done:
    EXIT 0
    AT INTCALL_DATA
data:
    .space 256

// A foreground program that notices anything an interruption failed to give back: its 32-bit
// registers (ESP's upper half included), segment registers, direction and interrupt flags and
// a block of its memory are checked on every pass. It points vectors 34h and 3Fh somewhere of
// its own first, as programs with floating-point emulation or overlays do. The scenario stops
// it by writing 1 into StopFlag (offset 103h); it exits with 0, or with the number of the
// first check that failed. With "b" in its command tail it also calls DOS (get drive) and the
// keyboard service (is a key waiting?) on every pass, so that pop-ups land inside and between
// those calls too. Another letter makes one service call of its own on every pass, with DS and
// ES its own: k, K, s, S the keyboard service's 00h, 10h, 01h, 11h, q the module registry's
// two queries, d a BIOS read of drive A:'s first sector, r and w DOS's absolute read and write
// of it (25h, 26h), p print screen (05h), m the mouse's position (33h).
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT CANARY_STOP
StopFlag:   .byte 0
    AT CANARY_PASSES
Passes:     .long 0
Scratch:    .long 0
Checksum:   .word 0
Busy:       .byte 0
Kind:       .byte 0

.macro CHECK_REG reg, value, code
    cmp \reg, \value
    jne 1f
    jmp 2f
1:  mov al, \code
    jmp Fail
2:
.endm

.macro CHECK_SEG sreg, value, code
    mov word ptr cs:[Scratch], \sreg
    cmp word ptr cs:[Scratch], \value
    jne 1f
    jmp 2f
1:  mov al, \code
    jmp Fail
2:
.endm

Begin:
    mov al, ds:[0x82]
    cmp al, 'b'
    jne 1f
    mov byte ptr cs:[Busy], 1
    xor al, al
1:  cmp byte ptr ds:[0x80], 0
    je 2f
    mov cs:[Kind], al
2:  mov dx, 0x3434
    mov ax, 0x2534
    int 0x21
    mov dx, 0x3F3F
    mov ax, 0x253F
    int 0x21
    mov di, offset Block
    mov cx, 256
    xor al, al
1:  mov cs:[di], al
    add al, 37
    inc di
    loop 1b
    call SumBlock
    mov cs:[Checksum], ax

    mov eax, esp                    // real-mode stack operations use SP alone
    and eax, 0xFFFF
    or eax, 0x5A5A0000
    mov esp, eax
    mov ax, 0x1234
    mov fs, ax
    mov ax, 0x2345
    mov gs, ax
    mov ax, 0x3456
    mov es, ax
    mov ax, 0x4567
    mov ds, ax
    mov eax, 0x11112222
    mov ebx, 0x33334444
    mov ecx, 0x55556666
    mov edx, 0x77778888
    mov esi, 0x9999AAAA
    mov edi, 0xBBBBCCCC
    mov ebp, 0xDDDDEEEE
    std
    sti

Pass:
    CHECK_REG eax, 0x11112222, 1
    CHECK_REG ebx, 0x33334444, 2
    CHECK_REG ecx, 0x55556666, 3
    CHECK_REG edx, 0x77778888, 4
    CHECK_REG esi, 0x9999AAAA, 5
    CHECK_REG edi, 0xBBBBCCCC, 6
    CHECK_REG ebp, 0xDDDDEEEE, 7
    mov dword ptr cs:[Scratch], esp
    cmp word ptr cs:[Scratch + 2], 0x5A5A
    je 3f
    mov al, 8
    jmp Fail
3:  CHECK_SEG ds, 0x4567, 9
    CHECK_SEG es, 0x3456, 10
    CHECK_SEG fs, 0x1234, 11
    CHECK_SEG gs, 0x2345, 12
    pushf
    pop word ptr cs:[Scratch]
    test word ptr cs:[Scratch], 0x0400
    jnz 4f
    mov al, 13                      // direction flag lost
    jmp Fail
4:  test word ptr cs:[Scratch], 0x0200
    jnz 5f
    mov al, 14                      // interrupts left disabled
    jmp Fail
5:  pushad
    cld
    call SumBlock
    std
    cmp ax, cs:[Checksum]
    popad
    je 6f
    mov al, 15
    jmp Fail
6:  cmp byte ptr cs:[Busy], 0
    je 7f
    push eax
    mov ah, 0x19
    int 0x21
    mov ah, 0x01
    int 0x16
    pop eax
7:  cmp byte ptr cs:[Kind], 0
    je 8f
    pushad
    push ds
    push es
    push cs
    pop ds
    push cs
    pop es
    cld
    call KindCall
    std
    pop es
    pop ds
    popad
8:  add dword ptr cs:[Passes], 1
    cmp byte ptr cs:[StopFlag], 0
    jne Done
    jmp Pass

Done:
    mov al, 0
Fail:
    cld
    mov ah, 0x4C
    int 0x21

KindCall:
    mov al, cs:[Kind]
    mov ah, 0x00
    cmp al, 'k'
    je KeyCall
    mov ah, 0x10
    cmp al, 'K'
    je KeyCall
    mov ah, 0x01
    cmp al, 's'
    je KeyCall
    mov ah, 0x11
    cmp al, 'S'
    je KeyCall
    cmp al, 'q'
    jne 1f
    mov ax, 0xF0F0
    int 0x16
    mov ax, 0xE0E0
    int 0x16
    ret
1:  mov bx, offset Sector
    mov cx, 1
    xor dx, dx
    cmp al, 'd'
    jne 2f
    mov ax, 0x0201
    int 0x13
    ret
2:  cmp al, 'r'
    jne 3f
    xor al, al
    int 0x25
    popf
    ret
3:  cmp al, 'w'
    jne 4f
    xor al, al
    int 0x26
    popf
    ret
4:  cmp al, 'p'
    jne 5f
    int 0x05
    ret
5:  cmp al, 'm'
    jne 6f
    mov ax, 0x0003
    int 0x33
6:  ret
KeyCall:
    int 0x16
    ret

SumBlock:
    xor ax, ax
    mov si, offset Block
    mov cx, 256
1:  add al, cs:[si]
    adc ah, 0
    rol ax, 1
    inc si
    loop 1b
    ret

    .balign 2
Block:
    .space 256
Sector:
    .space 512

// A foreground whose DOS file calls are long: it reads C:\BIG.DAT (48 KB, which the scenario
// puts there) with one 21h/3Fh call and writes it to C:\COPY.DAT with one 40h call, again and
// again, and DOS moves each of the 96 sectors of a call through 13h, about a millisecond
// apiece; after each call a stretch of its own work (about half a millisecond) runs outside
// DOS. The scenario stops it by writing 1 into StopFlag (103h); Calls (104h) counts the
// finished reads and writes; InCall (108h) is 1 while one of them runs. It exits with 0, or
// with 1 when a call failed or moved fewer bytes.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT FILEWORK_STOP
StopFlag:   .byte 0
    AT FILEWORK_CALLS
Calls:      .long 0
    AT FILEWORK_IN_CALL
InCall:     .byte 0
    .equ Size, 0xC000

Begin:
Pass:
    mov dx, offset Source
    mov ax, 0x3D00
    int 0x21
    jc Failed
    mov bx, ax
    mov ah, 0x3F
    call Transfer
    mov dx, offset Copy
    xor cx, cx
    mov ah, 0x3C
    int 0x21
    jc Failed
    mov bx, ax
    mov ah, 0x40
    call Transfer
    cmp byte ptr [StopFlag], 0
    je Pass
    EXIT 0

// AH 3Fh or 40h on handle BX: the whole buffer in one DOS call, InCall set while it runs,
// then a stretch of our own work, and the handle closed. Ends the program on an error.
Transfer:
    mov byte ptr [InCall], 1
    mov cx, Size
    mov dx, offset Buffer
    int 0x21
    mov byte ptr [InCall], 0
    jc Failed
    cmp ax, Size
    jne Failed
    inc dword ptr [Calls]
    call OwnWork
    mov ah, 0x3E
    int 0x21
    ret
Failed:
    EXIT 1

OwnWork:
    mov cx, 2500
1:  loop 1b
    ret

Source: .asciz "C:\\BIG.DAT"
Copy:   .asciz "C:\\COPY.DAT"
    .balign 16
Buffer:

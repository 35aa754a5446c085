// Computes, away from DOS and the BIOS, until a scenario sets Go, while the keys typed for it
// wait in the BIOS buffer; then reads them through interrupt 16h into Keys until Esc.
#include "com_program.inc"
#include "dialog_program_layouts.h"
    COM_START
    AT BUSYKEYS_GO
Go: .byte 0
    AT BUSYKEYS_COUNT
Count: .byte 0                      // key words in Keys
    AT BUSYKEYS_KEYS
Keys: .space 2 * 32
Begin:
    cmp byte ptr [Go], 0
    je Begin
1:  mov ah, 0x00
    int 0x16
    cmp al, 0x1B
    je 2f
    movzx bx, byte ptr [Count]
    cmp bl, 32
    je 1b
    add bx, bx
    mov [Keys + bx], ax
    inc byte ptr [Count]
    jmp 1b
2:  EXIT 0

// Computes, away from DOS and the BIOS, until a scenario sets Go, while the keys typed for it
// wait in the BIOS buffer; then reads them through interrupt 16h into Keys until Esc.
#include "com_program.inc"
    COM_START
Go: .byte 0                         // 103h
Count: .byte 0                      // 104h: key words in Keys
Keys: .space 2 * 32                 // 105h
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

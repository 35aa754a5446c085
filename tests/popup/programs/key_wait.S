// Waits for one key through interrupt 16h, function 00h or (with "1" in the command tail)
// 10h, keeps the key word at offset 103h and exits with its character code.
#include "com_program.inc"
    COM_START
KeyWord: .word 0                    // 103h
Begin:
    mov ah, 0x00
    cmp byte ptr ds:[0x80], 0
    je 1f
    cmp byte ptr ds:[0x82], '1'
    jne 1f
    mov ah, 0x10
1:  int 0x16
    mov cs:[KeyWord], ax
    mov ah, 0x4C
    int 0x21

// Waits for one key through interrupt 16h, function 00h or (with "1" in the command tail)
// 10h, or (with "p") asks 01h until a key waits and then reads it with 00h; keeps the key
// word at offset 103h and exits with its character code.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT KEYWAIT_KEY
KeyWord: .word 0
Begin:
    mov ah, 0x00
    cmp byte ptr ds:[0x80], 0
    je 1f
    cmp byte ptr ds:[0x82], 'p'
    je 2f
    cmp byte ptr ds:[0x82], '1'
    jne 1f
    mov ah, 0x10
1:  int 0x16
    mov cs:[KeyWord], ax
    mov ah, 0x4C
    int 0x21
    .globl KeyCheck
KeyCheck:
2:  mov ah, 0x01
    int 0x16
    jz 2b
    mov ah, 0x00
    jmp 1b

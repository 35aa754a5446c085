// FILECOPY: copies C:\BIG.BIN to C:\COPY.BIN through DOS in 1,024-byte pieces and adds up
// the bytes as it goes, so that DOS and the disk services are busy most of the time, with
// gaps of the program's own work between the calls. Ends with "FILECOPY done, sum XXXX" (the
// byte sum modulo 65536 in hexadecimal) and exit code 0; exit code 1 when a file cannot be
// opened or written.
#include "com_program.inc"
    .section .text.start, "ax"
    .globl _start
_start:
    SHOW Copying
    mov dx, offset Source
    mov ax, 0x3D00
    int 0x21
    jc Failed
    mov si, ax
    mov dx, offset Target
    xor cx, cx
    mov ah, 0x3C
    int 0x21
    jc Failed
    mov di, ax
Piece:
    mov bx, si
    mov dx, offset Buffer
    mov cx, 1024
    mov ah, 0x3F
    int 0x21
    jc Failed
    test ax, ax
    jz Whole
    mov [PieceLength], ax
    mov cx, ax
    push si
    mov si, offset Buffer
    xor ah, ah
1:  lodsb
    add [Sum], ax
    loop 1b
    pop si
    mov cx, [PieceLength]
    mov bx, di
    mov ah, 0x40
    int 0x21
    jc Failed
    cmp ax, [PieceLength]
    jne Failed
    jmp Piece
Whole:
    mov bx, di
    mov ah, 0x3E
    int 0x21
    mov bx, si
    mov ah, 0x3E
    int 0x21
    mov ax, [Sum]
    mov di, offset SumText
    HEX_WORD_AT_DI
    SHOW Done
    EXIT 0
Failed:
    EXIT 1

Copying: .ascii "FILECOPY copying\r\n$"
Done:    .ascii "FILECOPY done, sum "
SumText: .ascii "0000\r\n$"
HexDigits: .ascii "0123456789ABCDEF"
Sum:     .word 0
PieceLength: .word 0
Source:  .asciz "C:\\BIG.BIN"
Target:  .asciz "C:\\COPY.BIN"
    .section .bss
Buffer:  .space 1024

// TRACKSUM: reads the first hard disk whole track by whole track through the disk BIOS (13h
// function 02h, every sector of a track in one call), from cylinder 0 for as many cylinders as
// the digits of its command tail say, every head of each, and adds up the bytes as it goes.
// The disk service is busy nearly all the time, with only the program's own adding between
// two calls. Ends with "TRACKSUM done, sum XXXXXXXX" (the byte sum modulo 2^32 in
// hexadecimal) and exit code 0; exit code 1 when the BIOS reports an error.
#include "com_program.inc"
    .section .text.start, "ax"
    .globl _start
_start:
    mov si, 0x81                    // the cylinder count, in decimal
    xor bx, bx
1:  lodsb
    cmp al, ' '
    je 1b
    sub al, '0'
    jb 2f
    cmp al, 9
    ja 2f
    imul bx, bx, 10
    movzx ax, al
    add bx, ax
    jmp 1b
2:  mov [Cylinders], bx
    mov ah, 0x08                    // the drive's geometry
    mov dl, 0x80
    int 0x13
    jc Failed
    mov al, cl
    and al, 0x3F
    mov [Sectors], al
    inc dh
    mov [Heads], dh
    SHOW Reading
    mov ax, cs
    add ax, 0x1000                  // the buffer: the 64 KB above the program's own
    mov [BufferSegment], ax
Track:
    mov ax, [Cylinder]
    cmp ax, [Cylinders]
    jae Whole
    mov ch, al                      // cylinder bits 0-7 in CH, 8-9 in CL's top
    mov cl, ah
    shl cl, 6
    or cl, 1                        // from sector 1
    mov dh, [Head]
    mov dl, 0x80
    mov al, [Sectors]
    mov ah, 0x02
    mov es, [BufferSegment]
    xor bx, bx
    int 0x13
    jc Failed
    push ds
    movzx cx, byte ptr [Sectors]
    shl cx, 9
    mov ds, [BufferSegment]
    xor si, si
    xor eax, eax
    xor edx, edx
3:  lodsb
    add edx, eax
    loop 3b
    pop ds
    add [Sum], edx
    inc byte ptr [Head]
    mov al, [Head]
    cmp al, [Heads]
    jb Track
    mov byte ptr [Head], 0
    inc word ptr [Cylinder]
    jmp Track
Whole:
    mov eax, [Sum]
    mov di, offset SumText
    push eax
    shr eax, 16
    HEX_WORD_AT_DI
    pop eax
    HEX_WORD_AT_DI
    SHOW Done
    EXIT 0
Failed:
    SHOW Error
    EXIT 1

Reading: .ascii "TRACKSUM reading\r\n$"
Done:    .ascii "TRACKSUM done, sum "
SumText: .ascii "00000000\r\n$"
Error:   .ascii "TRACKSUM disk error\r\n$"
HexDigits: .ascii "0123456789ABCDEF"
    .balign 4
Sum:     .long 0
Cylinders: .word 0
Cylinder: .word 0
BufferSegment: .word 0
Sectors: .byte 0
Heads:   .byte 0
Head:    .byte 0

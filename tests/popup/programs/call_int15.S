// CALL15 OUTFILE: makes the interrupt 15h calls listed in CALLS.IN and writes what each
// returned to OUTFILE. CALLS.IN holds up to 16 records of 32 bytes: EAX EBX ECX EDX ESI EDI
// EBP, then ES (0: our own segment, with DI at a 28-byte buffer of ours, zeroed before the
// call) and a spare word. OUTFILE gets 64 bytes for each: EAX to EBP, ES and the flags as the
// call returned them, the BIOS ticks the call took, a spare word, then the buffer. Exit code
// 0, or 1 when a file cannot be read or written.
#include "com_program.inc"
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    mov si, 0x81                    // the name: the command tail without its blanks
1:  lodsb
    cmp al, ' '
    je 1b
    lea dx, [si - 1]
    mov [OutName], dx
2:  lodsb
    cmp al, ' '
    ja 2b
    mov byte ptr [si - 1], 0

    mov dx, offset InName
    mov ax, 0x3D00
    int 0x21
    jc Failed
    mov bx, ax
    mov dx, offset Records
    mov cx, 16 * 32
    mov ah, 0x3F
    int 0x21
    jc Failed
    shr ax, 5
    mov [Count], ax
    mov [Left], ax
    mov ah, 0x3E
    int 0x21

    mov si, offset Records
    mov di, offset Results
Next:
    cmp word ptr [Left], 0
    je Write
    push si
    push di
    mov di, offset Buffer
    mov cx, 28
    xor al, al
    rep stosb
    push es
    mov ax, 0x0040
    mov es, ax
    mov ax, es:[0x6C]
    pop es
    mov [StartTick], ax
    mov ax, [si + 28]
    test ax, ax
    jnz 1f
    mov ax, ds
    mov dword ptr [si + 20], offset Buffer
1:  mov es, ax
    mov eax, [si]
    mov ebx, [si + 4]
    mov ecx, [si + 8]
    mov edx, [si + 12]
    mov edi, [si + 20]
    mov ebp, [si + 24]
    mov esi, [si + 16]
    int 0x15
    pushf
    mov cs:[Returned], eax
    mov cs:[Returned + 4], ebx
    mov cs:[Returned + 8], ecx
    mov cs:[Returned + 12], edx
    mov cs:[Returned + 16], esi
    mov cs:[Returned + 20], edi
    mov cs:[Returned + 24], ebp
    mov cs:[Returned + 28], es
    pop word ptr cs:[Returned + 30]
    push cs
    pop ds
    mov ax, 0x0040
    mov es, ax
    mov ax, es:[0x6C]
    sub ax, [StartTick]
    mov [Returned + 32], ax
    push cs
    pop es
    pop di
    mov si, offset Returned
    mov cx, 36
    rep movsb
    mov si, offset Buffer
    mov cx, 28
    rep movsb
    pop si
    add si, 32
    dec word ptr [Left]
    jmp Next

Write:
    mov dx, [OutName]
    xor cx, cx
    mov ah, 0x3C
    int 0x21
    jc Failed
    mov bx, ax
    mov dx, offset Results
    mov cx, [Count]
    shl cx, 6
    mov ah, 0x40
    int 0x21
    jc Failed
    cmp ax, cx
    jne Failed
    mov ah, 0x3E
    int 0x21
    EXIT 0
Failed:
    EXIT 1

InName: .asciz "CALLS.IN"
OutName: .word 0
Count: .word 0
Left: .word 0
StartTick: .word 0
Returned: .space 36
Buffer: .space 28
Records: .space 16 * 32
Results: .space 16 * 64

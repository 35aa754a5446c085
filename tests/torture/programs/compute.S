// The workload's pure computation: a mix of every 32-bit register, the segment registers DS,
// ES, FS and GS, ESP's upper half, EFLAGS (direction flag included) and a 256-byte memory
// area, run twice from the same seed. Whatever interrupts the machine takes in between, both
// runs must end in the same values; the first that differs is reported.
//
//   uint8_t ComputeTwice(uint32_t seed, uint32_t iterations)   (compiled code's convention)
//   returns 0, or 1 + the index of the first differing value:
//   EAX EBX ECX EDX ESI EDI EBP ESP DS ES FS GS EFLAGS memory
    .intel_syntax noprefix
    .code16
    .text

#define VALUES 14

    .globl ComputeTwice
ComputeTwice:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    push fs
    push gs
    pushfd
    mov bp, sp                      // seed at bp+32, iterations at bp+36
    mov eax, [bp + 32]
    mov cs:[Seed], eax
    mov eax, [bp + 36]
    mov cs:[Iterations], eax
    mov word ptr cs:[ResultAt], offset Result1
    call MixRun
    mov word ptr cs:[ResultAt], offset Result2
    call MixRun
    popfd
    pop gs
    pop fs
    pop es
    pop ds
    cld
    mov si, offset Result1
    mov di, offset Result2
    xor eax, eax
1:  inc ax
    mov ebx, cs:[si]
    cmp ebx, cs:[di]
    jne 2f
    add si, 4
    add di, 4
    cmp ax, VALUES
    jb 1b
    xor ax, ax
2:  pop edi
    pop esi
    pop ebx
    pop ebp
    data32 ret

// One run: everything from the seed, Iterations rounds of the mix, then every value stored
// at ResultAt. Only CS-relative memory is used, since DS and ES are part of the mix.
MixRun:
    mov eax, cs:[Seed]
    mov cs:[Sp16], sp
    mov cs:[Sp16 + 2], ax           // ESP's upper half comes from the seed too
    mov esp, cs:[Sp16]
    mov ebx, eax                    // the area: a simple sequence from the seed
    mov si, offset Area
    mov cx, 64
1:  imul ebx, ebx, 1103515245
    add ebx, 12345
    mov cs:[si], ebx
    add si, 4
    loop 1b
    mov ebx, eax
    xor ebx, 0x9E3779B9
    mov ecx, eax
    rol ecx, 7
    mov edx, eax
    not edx
    mov esi, eax
    ror esi, 11
    mov edi, eax
    xor edi, 0x55AA55AA
    mov ebp, eax
    add ebp, 0x3C6EF372
    mov cs:[Remaining], eax
    mov eax, cs:[Iterations]
    xchg eax, cs:[Remaining]
    mov word ptr cs:[Temp], 0x1234
    mov word ptr cs:[Temp + 2], 0x5678
    xor cs:[Temp], eax
    mov ds, cs:[Temp]
    mov es, cs:[Temp + 2]
    mov fs, cs:[Temp + 1]
    rol dword ptr cs:[Temp], 9
    mov gs, cs:[Temp]
    bt eax, 3                       // the direction flag from the seed
    jc 2f
    cld
    jmp Mix
2:  std
Mix:
    add eax, ebx
    adc ecx, edx
    rol edx, 3
    xor esi, eax
    sbb edi, ecx
    ror ebp, 7
    add ebp, esi
    pushfd
    pop dword ptr cs:[Temp]
    xor ebx, cs:[Temp]
    mov cs:[Temp], esp
    add edi, cs:[Temp]
    mov word ptr cs:[Temp], fs
    mov word ptr cs:[Temp + 2], gs
    add eax, cs:[Temp]
    mov word ptr cs:[Temp], ds
    mov word ptr cs:[Temp + 2], es
    xor edx, cs:[Temp]
    mov cs:[Temp], ebx
    movzx ebx, bl
    and bl, 0xFC
    xor cs:[Area + bx], eax
    add ecx, cs:[Area + bx]
    mov ebx, cs:[Temp]
    mov cs:[Temp], eax
    mov ax, fs
    xor ax, word ptr cs:[Temp]
    mov gs, ax
    mov ax, ds
    add ax, word ptr cs:[Temp + 2]
    mov fs, ax
    mov eax, cs:[Temp]
    dec dword ptr cs:[Remaining]
    jnz Mix

    mov cs:[Temp], edi
    mov di, cs:[ResultAt]
    mov cs:[di], eax
    mov cs:[di + 4], ebx
    mov cs:[di + 8], ecx
    mov cs:[di + 12], edx
    mov cs:[di + 16], esi
    mov eax, cs:[Temp]
    mov cs:[di + 20], eax
    mov cs:[di + 24], ebp
    mov cs:[di + 28], esp
    mov word ptr cs:[di + 32], ds
    mov word ptr cs:[di + 36], es
    mov word ptr cs:[di + 40], fs
    mov word ptr cs:[di + 44], gs
    pushfd
    pop dword ptr cs:[di + 48]
    xor eax, eax
    mov si, offset Area
    mov cx, 64
3:  add eax, cs:[si]
    rol eax, 1
    add si, 4
    loop 3b
    mov cs:[di + 52], eax
    push cs
    pop ds
    movzx esp, sp
    ret

    .section .bss.compute, "aw", @nobits
    .balign 4
Seed: .space 4
Iterations: .space 4
Remaining: .space 4
Temp: .space 4
Sp16: .space 4
ResultAt: .space 2
    .balign 4
Result1: .space 4 * VALUES
Result2: .space 4 * VALUES
    .globl ComputeArea
ComputeArea:
Area: .space 256

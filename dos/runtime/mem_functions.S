// memcpy, memset, memmove and memcmp: the compiler emits calls to them for struct copies and
// clears. String instructions on 16-bit SI/DI/CX work on our segment (DS = ES).
// Compiled code's convention: the arguments in EAX, EDX and ECX, a 4-byte return address.
// Each in a section of its own, so that the linker keeps only those a program calls.

    .intel_syntax noprefix
    .code16

// A copy that does not overlap is one that memmove makes forwards: one body serves both.
// Take EAX the destination, EDX the source, ECX the length; return EAX, the destination;
// clobber ECX and the flags; IF unchanged.
    .section .text.memcpy, "ax", @progbits
    .globl memcpy
    .globl memmove
memcpy:
memmove:
    push esi
    push edi
    mov edi, eax
    mov esi, edx
    cmp di, si
    jbe 1f                      // destination below the source: a forward copy is safe
    add di, cx
    dec di
    add si, cx
    dec si
    std
1:  rep movsb
    cld
    pop edi
    pop esi
    data32 ret

// Takes EAX the destination, DL the value, ECX the length; returns EAX, the destination;
// clobbers ECX, EDX and the flags; IF unchanged.
    .section .text.memset, "ax", @progbits
    .globl memset
memset:
    push edi
    mov edi, eax
    xchg eax, edx               // the value in AL, the destination kept for the result
    rep stosb
    mov eax, edx
    pop edi
    data32 ret

// Takes EAX and EDX the two blocks, ECX the length; returns EAX, below, at or above zero;
// clobbers ECX and the flags; IF unchanged.
    .section .text.memcmp, "ax", @progbits
    .globl memcmp
memcmp:
    push esi
    push edi
    mov esi, eax
    mov edi, edx
    xor eax, eax
    jecxz 1f
    repe cmpsb
    je 1f
    movzx eax, byte ptr [si - 1]
    movzx ecx, byte ptr [di - 1]
    sub eax, ecx
1:  pop edi
    pop esi
    data32 ret

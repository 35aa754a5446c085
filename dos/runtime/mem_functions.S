// memcpy, memset, memmove and memcmp: the compiler emits calls to them for struct copies and
// clears. String instructions on 16-bit SI/DI/CX work on our segment (DS = ES).
// Arguments are 4-byte slots after a 4-byte return address.

    .intel_syntax noprefix
    .code16
    .text

// A copy that does not overlap is one that memmove makes forwards: one body serves both.
    .globl memcpy
    .globl memmove
memcpy:
memmove:
    push esi
    push edi
    mov edi, [esp + 12]
    mov esi, [esp + 16]
    mov ecx, [esp + 20]
    mov eax, edi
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

    .globl memset
memset:
    push edi
    mov edi, [esp + 8]
    mov eax, [esp + 12]
    mov ecx, [esp + 16]
    mov edx, edi
    rep stosb
    mov eax, edx
    pop edi
    data32 ret

    .globl memcmp
memcmp:
    push esi
    push edi
    mov esi, [esp + 12]
    mov edi, [esp + 16]
    mov ecx, [esp + 20]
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

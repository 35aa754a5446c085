// IntCall(vector, in, out): the one place compiled code raises a software interrupt.
// The handler is entered through an interrupt frame built by hand (flags, return address, then
// a far return into the handler), which gives any vector number without writing into code and
// stays correct when an interrupt handler of ours calls IntCall while a call is in progress.
#include "platform/intcall_layout.h"

    .intel_syntax noprefix
    .code16
    .text
// Takes the vector, in and out in 4-byte stack slots the caller pops (ASM_LINKAGE); returns
// the handler's registers and flags in *out; keeps EBX, ESI, EDI, EBP, DS, ES and the upper
// half of ESP clear; clobbers EAX, ECX, EDX; IF as the handler returns it.
//
// The frame while the handler's results are stored, from BP up:
//   +0  EDI  +4 ESI  +8 EBP  +12 ESP  +16 EBX  +20 EDX  +24 ECX  +28 EAX   (PUSHAD)
//   +32 DS   +34 ES  +36 the handler's flags
//   +38 our ES, DS, EDI, ESI, EBX, EBP  +58 our return address
//   +62 vector  +66 in  +70 out
    .globl IntCall
IntCall:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    mov bp, sp                  // arguments: vector at bp+24, in at bp+28, out at bp+32
    movzx bx, byte ptr [bp + 24]
    shl bx, 2
    xor ax, ax
    mov es, ax
    pushf
    push cs
    push offset IntCallReturn
    push word ptr es:[bx + 2]
    push word ptr es:[bx]
    mov si, [bp + 28]
    mov eax, [si + REGS_EAX]
    mov ebx, [si + REGS_EBX]
    mov ecx, [si + REGS_ECX]
    mov edx, [si + REGS_EDX]
    mov edi, [si + REGS_EDI]
    mov ebp, [si + REGS_EBP]
    mov es, [si + REGS_ES]
    push word ptr [si + REGS_DS]
    mov esi, [si + REGS_ESI]
    pop ds
    cli                         // as the INT instruction leaves it
    retf

IntCallReturn:
    pushf
    push es
    push ds
    pushad                      // EDI ESI EBP ESP EBX EDX ECX EAX from bp+0 up
    mov bp, sp
    push ss
    pop ds
    cld
    mov di, [bp + 70]           // out
    mov eax, [bp + 28]
    mov [di + REGS_EAX], eax
    mov eax, [bp + 16]
    mov [di + REGS_EBX], eax
    mov eax, [bp + 24]
    mov [di + REGS_ECX], eax
    mov eax, [bp + 20]
    mov [di + REGS_EDX], eax
    mov eax, [bp + 4]
    mov [di + REGS_ESI], eax
    mov eax, [bp + 0]
    mov [di + REGS_EDI], eax
    mov eax, [bp + 8]
    mov [di + REGS_EBP], eax
    mov ax, [bp + 32]
    mov [di + REGS_DS], ax
    mov ax, [bp + 34]
    mov [di + REGS_ES], ax
    mov ax, [bp + 36]
    mov [di + REGS_FLAGS], ax
    add sp, 38
    pop es
    pop ds
    pop edi
    pop esi
    pop ebx
    pop ebp
    movzx esp, sp               // whatever a handler left in the upper half
    data32 ret

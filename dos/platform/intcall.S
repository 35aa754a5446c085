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
//   +0  the handler's EBP  +4 its DS  +6 its flags
//   +8  our ES, DS, EDI, ESI, EBX, EBP  +28 our return address
//   +32 vector  +36 in  +40 out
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
    push ds
    push ebp
    mov bp, sp
    push ss
    pop ds
    cld
    push edi
    mov di, [bp + 40]           // out
    mov [di + REGS_EAX], eax
    mov [di + REGS_EBX], ebx
    mov [di + REGS_ECX], ecx
    mov [di + REGS_EDX], edx
    mov [di + REGS_ESI], esi
    mov [di + REGS_ES], es
    pop dword ptr [di + REGS_EDI]
    pop dword ptr [di + REGS_EBP]
    pop word ptr [di + REGS_DS]
    pop word ptr [di + REGS_FLAGS]
    pop es
    pop ds
    pop edi
    pop esi
    pop ebx
    pop ebp
    movzx esp, sp               // whatever a handler left in the upper half
    data32 ret

// Hooks IRQ 6 (vector 0Eh) with a handler that tells the BIOS its disk interrupt came but never
// ends the interrupt at the controller, as a faulty driver might, and resets drive A: through
// the BIOS, so that IRQ 6 stays in service. Then it spins outside DOS and the BIOS. Once the
// byte at 103h is set it ends IRQ 6's interrupt itself, sets the byte at 104h and spins on.
#include "com_program.inc"
    COM_START
Release:    .byte 0                 // 103h: set by the scenario
Ended:      .byte 0                 // 104h
OldIrq6:    .long 0
Begin:
    TAKE_VECTOR 0x0E, ForgetfulIrq6, OldIrq6
    mov ah, 0x00
    mov dl, 0x00
    int 0x13
1:  cmp byte ptr [Release], 0
    je 1b
    mov al, 0x66                    // OCW2: specific end of interrupt, IRQ 6
    out 0x20, al
    mov byte ptr [Ended], 1
2:  jmp 2b

ForgetfulIrq6:
    push ax
    push ds
    mov ax, 0x0040
    mov ds, ax
    or byte ptr ds:[0x3E], 0x80     // the floppy's "interrupt came" bit the BIOS waits for
    pop ds
    pop ax
    iret

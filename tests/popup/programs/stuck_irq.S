// Hooks a drive's interrupt with a handler that tells the BIOS the interrupt came but never
// ends it at its controller, as a faulty driver might, and resets the drive through the BIOS,
// so that the interrupt stays in service: IRQ 6 (vector 0Eh) for drive A:, or with tail "S"
// the hard disk's IRQ 14 (vector 76h) on the slave, whose handler ends only the master's
// part. Then it spins outside DOS and the BIOS. Once the byte at 103h is set it ends the
// interrupt itself, sets the byte at 104h and spins on.
#include "com_program.inc"
#include "popup_program_layouts.h"
    COM_START
    AT STUCKIRQ_RELEASE
Release:    .byte 0                 // set by the scenario
    AT STUCKIRQ_ENDED
Ended:      .byte 0
OldVector:  .long 0
Begin:
    cmp byte ptr ds:[0x82], 'S'
    je Slave
    TAKE_VECTOR 0x0E, ForgetfulIrq6, OldVector
    mov dl, 0x00
    jmp Reset
Slave:
    TAKE_VECTOR 0x76, ForgetfulIrq14, OldVector
    mov dl, 0x80
Reset:
    mov ah, 0x00
    int 0x13
1:  cmp byte ptr [Release], 0
    je 1b
    mov al, 0x66                    // OCW2: specific end of interrupt, line 6 of either
    cmp byte ptr ds:[0x82], 'S'
    je 2f
    out 0x20, al
    jmp 3f
2:  out 0xA0, al
3:  mov byte ptr [Ended], 1
4:  jmp 4b

ForgetfulIrq6:
    push ax
    push ds
    mov ax, 0x0040
    mov ds, ax
    or byte ptr ds:[0x3E], 0x80     // the floppy's "interrupt came" bit the BIOS waits for
    pop ds
    pop ax
    iret

ForgetfulIrq14:
    push ax
    push ds
    mov ax, 0x0040
    mov ds, ax
    mov byte ptr ds:[0x8E], 0xFF    // the hard disk's "interrupt came" byte
    mov al, 0x20                    // the master's end of interrupt only
    out 0x20, al
    pop ds
    pop ax
    iret

// CALLTSR.COM: a resident program loaded after TALLEX whose device handlers call the services
// TALLEX hooks from inside their interrupts: IRQ 3's asks the keyboard service whether a key
// is waiting (16h, 01h), IRQ 5's calls DOS's idle interrupt (28h), each with interrupts enabled
// as a handler that does its work before its end of interrupt runs. A scenario raises either
// line at the moment it chooses.
#include "com_program.inc"
    COM_START

Begin:
    push ds
    pop es
    mov dx, offset Irq3
    mov ax, 0x250B
    int 0x21
    mov dx, offset Irq5
    mov ax, 0x250D
    int 0x21
    in al, 0x21                     // both lines unmasked at the controller
    and al, 0xD7
    out 0x21, al
    STAY_RESIDENT End

Irq3:
    sti
    push ax
    mov ah, 0x01
    int 0x16
    jmp EndOfInterrupt
Irq5:
    sti
    push ax
    int 0x28
EndOfInterrupt:
    cli
    mov al, 0x20
    out 0x20, al
    pop ax
    iret
End:

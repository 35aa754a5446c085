// SETPAGE: sets text mode 3, shows display page 1 with "page 1" on it and waits for a key
// through the BIOS (interrupt 16h function 00h); then ends, DOS writing on page 1.
#include "com_program.inc"
    COM_START
Begin:
    mov ax, 0x0003
    int 0x10
    mov ax, 0x0501
    int 0x10
    SHOW PageText
    mov ah, 0x00
    int 0x16
    EXIT 0

PageText: .ascii "page 1\r\n$"

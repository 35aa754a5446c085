// Reads one key word through interrupt 16h function 00h (waiting for it), stores it
// (program_layouts.h) and ends with the character code as exit code.
#include "com_program.inc"
#include "program_layouts.h"
    COM_START
    AT READKEY_KEY
key:
    .word 0
Begin:
    mov ah, 0
    int 0x16
    mov [key], ax
    mov ah, 0x4C
    int 0x21

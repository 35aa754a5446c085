// KEYFLAGS: polls as an IDE's menu loop does, the shift flags (interrupt 16h function 02h)
// between its looks for a key (function 01h); shows "ready", then for every key it reads
// (function 00h) a line "key WWWW FF": the key word, and the flags a last 02h gave once the
// key waited, just before the read, where a held Alt would have made the key a menu chord.
// That answer must be of its moment. An answer of the loop's earlier poll may rightly show
// the hot key's shift keys held, when the pop-up came in the look for the key after it.
// Esc ends it with "end".
#include "com_program.inc"
    COM_START
Begin:
    SHOW Ready
Poll:
    mov ah, 0x02
    int 0x16
    mov [Flags], al
    mov ah, 0x01
    int 0x16
    jz Poll
    mov ah, 0x02
    int 0x16
    mov [Flags], al
    mov ah, 0x00
    int 0x16
    cmp ax, 0x011B
    je Done
    mov di, offset KeyText + 4
    HEX_WORD_AT_DI
    mov al, [Flags]
    mov ah, al
    shr al, 4
    and ax, 0x0F0F
    mov bx, offset HexDigits
    xlat
    xchg al, ah
    xlat
    xchg al, ah
    mov word ptr [KeyText + 9], ax  // the high digit, then the low one
    SHOW KeyText
    jmp Poll
Done:
    SHOW EndText
    EXIT 0

Flags:     .byte 0
Ready:     .ascii "ready\r\n$"
HexDigits: .ascii "0123456789ABCDEF"
KeyText:   .ascii "key 0000 00\r\n$"
EndText:   .ascii "end\r\n$"

// KEYWORDS S|E: shows "ready", then every key word it reads through interrupt 16h function
// 00h (S) or 10h (E) as four hexadecimal digits, eight to a line, until Esc; then "end".
#include "com_program.inc"
    COM_START
Begin:
    SHOW Ready
    xor bp, bp                      // BP: the function in its high byte
    cmp byte ptr ds:[0x82], 'E'     // the first character of the command tail
    jne 1f
    mov bp, 0x1000
1:  xor si, si
NextKey:
    mov ax, bp
    int 0x16
    cmp ax, 0x011B
    je Done
    mov di, offset KeyText
    HEX_WORD_AT_DI
    SHOW KeyText
    inc si
    test si, 7
    jnz NextKey
    SHOW LineEnd
    jmp NextKey
Done:
    SHOW EndText
    EXIT 0

Ready:     .ascii "ready\r\n$"
HexDigits: .ascii "0123456789ABCDEF"
KeyText:   .ascii "0000 $"
LineEnd:   .ascii "\r\n$"
EndText:   .ascii "\r\nend\r\n$"

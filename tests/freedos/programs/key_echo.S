// KEYECHO D|B|S: shows every key it gets as "key X" and ends after "q" with "bye". It waits
// for each key through DOS (D: function 08h), through the BIOS (B: interrupt 16h function 00h)
// or by watching the BIOS key buffer itself (S), so that it spins outside DOS and the BIOS and
// only takes the key through interrupt 16h once one has arrived; that loop counts its rounds
// in the word at 103h, in the segment it names at the start ("KEYECHO waiting at SSSS").
#include "com_program.inc"
    COM_START
Rounds: .word 0
Begin:
    mov ax, cs
    mov di, offset SegmentText
    HEX_WORD_AT_DI
    SHOW Ready
    mov bl, ds:[0x82]               // the first character of the command tail
NextKey:
    cmp bl, 'D'
    jne 1f
    mov ah, 0x08
    int 0x21
    jmp Show
1:  cmp bl, 'S'
    jne 3f
    push ds
    mov ax, 0x0040
    mov ds, ax
2:  inc word ptr cs:[Rounds]
    mov ax, ds:[0x1A]               // head and tail of the buffer meet while it is empty
    cmp ax, ds:[0x1C]
    je 2b
    pop ds
3:  mov ah, 0x00
    int 0x16
Show:
    mov [Key], al
    SHOW KeyLine
    cmp byte ptr [Key], 'q'
    jne NextKey
    SHOW Bye
    EXIT 0

Ready:   .ascii "KEYECHO waiting at "
SegmentText: .ascii "0000\r\n$"
HexDigits: .ascii "0123456789ABCDEF"
KeyLine: .ascii "key "
Key:     .ascii "?\r\n$"
Bye:     .ascii "bye\r\n$"

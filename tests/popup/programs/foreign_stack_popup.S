// A pop-up that ends its program while running on a stack outside the program's segment.
    .intel_syntax noprefix
    .code16
    .text
    .globl ForeignStackHaltPopup
ForeignStackHaltPopup:
    inc word ptr cs:[Probe + 12]    // Runs[6]
    pushf
    push cs
    call CtrlBreakEntry

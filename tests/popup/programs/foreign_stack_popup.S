// A pop-up that ends its program from a stack outside the program's segment: it leaves the
// stack the dispatcher gave it (which, like every pop-up's, lies in our segment) for the one
// at ForeignStackTop, so the run time's end must find its own stack again.
    .intel_syntax noprefix
    .code16
    .text
    .globl ForeignStackHaltPopup
ForeignStackHaltPopup:
    inc word ptr cs:[Probe + 12]    // Runs[6]
    cli
    lss sp, cs:[ForeignStackTop]
    sti
    pushf
    push cs
    call CtrlBreakEntry

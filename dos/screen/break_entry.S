// Interrupt 1Bh, raised by the BIOS keyboard handler on Ctrl-Break: only remember it, so the
// next standard output can act on it at a safe moment. The flags live in our data; in the
// tiny model CS reaches them without touching DS.

#include "screen/screen_internal.h"
    .intel_syntax noprefix
    .code16
    .text
// Interrupt 1Bh entry: keeps every register and the flags; IRET.
    .globl BreakEntry
BreakEntry:
    cmp byte ptr cs:[BreakCheck], 0
    je 1f
    mov byte ptr cs:[BreakPending], 1
1:  iret

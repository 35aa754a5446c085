// Where the test programs of this folder keep what a scenario writes and reads, as offsets in
// the program's segment: read by the programs (each checks its labels with AT) and by the
// scenarios.
#pragma once

// crit.S
#define CRIT_ANSWER 0x103     // byte: the handler's answer; FFh keeps the interpreter's handler
#define CRIT_RESULT_CF 0x104  // byte: CF after the open
#define CRIT_RESULT_AX 0x105  // word: AX after the open
#define CRIT_SEEN_AH 0x107    // byte: what DOS handed the handler
#define CRIT_SEEN_AL 0x108
#define CRIT_SEEN_DI 0x109     // word
#define CRIT_SEEN_INDOS 0x10B  // byte
#define CRIT_CALLS 0x10C       // byte: handler calls
#define CRIT_FUNCTION 0x10D    // byte: the DOS function of the failing call (3Dh or 3Ch)
#define CRIT_INNER_CALL 0x10E  // byte: the handler's own DOS call, 0 for none

// console.S
#define CONSOLE_ARMED 0x103      // byte: the hook gives its own keys
#define CONSOLE_KEYS_LEFT 0x104  // word: key words still to give
#define CONSOLE_KEYS 0x106       // 13 key words
#define CONSOLE_WRITTEN 0x120    // word: characters through 29h
#define CONSOLE_INDOS_MAX 0x122  // byte: the highest InDOS byte 29h saw

// eoi.S
#define EOI_COUNT 0x103  // word: IRQ 0 handler entries
#define EOI_SEND 0x105   // byte: set to have the program send one end of interrupt

// hooks.S
#define HOOKS_COUNTS 0x103      // words: calls of 08h, 09h, 16h and 28h
#define HOOKS_SEEN_INDOS 0x10B  // byte: InDOS as 28h saw it
#define HOOKS_KEPT 0x10C        // word: paragraphs asked of 31h

// readkey.S
#define READKEY_KEY 0x103  // word: the key word 16h gave

// intcall.S
#define INTCALL_COUNT 0x103    // byte: calls in the sequence
#define INTCALL_ENTRIES 0x104  // per call: vector and registers in, registers and flags out
#define INTCALL_ENTRY_SIZE 36
#define INTCALL_ENTRY_OUT 18  // from an entry's start to the registers it returned
#define INTCALL_DATA 0x500    // 256 bytes free for the test's data

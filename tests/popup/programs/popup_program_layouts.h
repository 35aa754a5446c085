// Where the foreground and helper programs of this folder keep what a scenario writes and
// reads, as offsets in the program's segment: read by the programs (each places its data with
// AT) and by the scenarios of every area that runs them.
#pragma once

// canary.S, and dos_disk_work.S (DOSWORK) with the same two
#define CANARY_STOP 0x103    // byte: the scenario sets it to end the program
#define CANARY_PASSES 0x104  // dword: passes through the checks

// dos_file_work.S (FILEWORK)
#define FILEWORK_STOP 0x103
#define FILEWORK_CALLS 0x104    // dword: DOS file calls made
#define FILEWORK_IN_CALL 0x108  // byte: a DOS call is under way

// key_wait.S (KEYWAIT)
#define KEYWAIT_KEY 0x103  // word: the key word read

// crit_wait.S (CRITWAIT)
#define CRITWAIT_IN_HANDLER 0x103  // byte: its critical-error handler runs

// hook_vector.S (HOOKVEC)
#define HOOKVEC_PREVIOUS 0x103     // dword: the vector it chains to
#define HOOKVEC_CHECK_FLAGS 0x107  // word: the flags word under the last key check's return

// stuck_irq.S (STUCKIRQ)
#define STUCKIRQ_RELEASE 0x103  // byte: set by the scenario to end the interrupt
#define STUCKIRQ_ENDED 0x104    // byte: the program has ended it

// Where the programs that read keys around the dialog keep what a scenario writes and reads,
// as offsets in the program's segment: read by the programs (each places its data with AT)
// and by the scenarios.
#pragma once

// key_chord.S (KEYCHORD)
#define KEYCHORD_COUNT 0x103  // byte: keys in the log
#define KEYCHORD_LOG 0x104    // per key its key word, then the shift flags word it saw
#define KEYCHORD_ENTRY_SIZE 4

// busy_keys.S (BUSYKEYS)
#define BUSYKEYS_GO 0x103     // byte: the scenario lets it read its keys
#define BUSYKEYS_COUNT 0x104  // byte: key words in the list
#define BUSYKEYS_KEYS 0x105   // the key words read

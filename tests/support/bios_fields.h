// The fields of the BIOS data area at 0040:0000, by the IBM layout, for the messages of every
// ring that compares the machine: the emulated PC's and the FreeDOS harness's.
#pragma once
#include <cstdint>

// The name of the field that holds the byte at `offset` (0 to FFh), or nullptr.
const char* BiosFieldName(uint16_t offset);

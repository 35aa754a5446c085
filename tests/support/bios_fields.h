// The fields of the BIOS data area at 0040:0000, by the IBM layout, and of DOS's swappable data
// area, for the messages of every ring that compares the machine: the emulated PC's and the
// FreeDOS harness's.
#pragma once
#include <cstdint>

// The name of the field that holds the byte at `offset` (0 to FFh), or nullptr.
const char* BiosFieldName(uint16_t offset);
// The same for the byte at `offset` (0 to 17h) of DOS's swappable data area, by the layout of
// DOS 3.10 and later.
const char* SdaFieldName(uint16_t offset);

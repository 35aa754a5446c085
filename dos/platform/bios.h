// The BIOS data area and the BIOS services the program's own code uses.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

inline constexpr FarPtr BiosShiftFlags{0x0017, 0x0040};     // bit 7 insert, low nibble shifts
inline constexpr FarPtr BiosKeyboardStatus{0x0096, 0x0040}; // bit 4: enhanced keyboard
inline constexpr FarPtr BiosCommArea{0x00F0, 0x0040};       // 0040:00F0..00F3
inline constexpr FarPtr BiosTickCount{0x006C, 0x0040};
inline constexpr uint8_t ShiftInsertBit = 0x80;

inline FarPtr InterruptTableEntry(uint8_t vector) { return FarPtr{uint16_t(vector * 4), 0}; }

// The insert state the BIOS keeps in bit 7 of 0040:0017, which programs follow. The setter
// changes only that bit, with interrupts held off against the keyboard handler's own updates.
bool BiosInsertOn();
void PutBiosInsert(bool on);

inline constexpr FarPtr BiosModelByte{0xFFFE, 0xF000};
inline constexpr uint8_t ModelAt = 0xFC;

// Whether a second 8259 is cascaded at ports A0h/A1h: from the configuration the BIOS reports
// (15h/C0h, feature byte 1 bit 6), or where the BIOS knows no such call, from the model byte
// (an AT). On a PC or XT, port A0h is the NMI mask: writing it there is harmful.
bool HasSecondInterruptController();

// Interrupt 16h keyboard service.
uint16_t BiosReadKey();          // AH=00h, waits
bool BiosKeyAvailable(uint16_t* key);  // AH=01h; true and *key when one is waiting

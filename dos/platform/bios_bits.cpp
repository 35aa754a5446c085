// The BIOS insert state, a bit that the keyboard interrupt also writes. Portable: the host
// tests build this file as is.
#include "platform/bios.h"
#include "platform/machine.h"

bool BiosInsertOn() { return (PeekB(BiosShiftFlags) & ShiftInsertBit) != 0; }

void PutBiosInsert(bool on) {
  const uint16_t flags = SaveFlagsAndDisable();
  const uint8_t shift = PeekB(BiosShiftFlags);
  PokeB(BiosShiftFlags, on ? uint8_t(shift | ShiftInsertBit) : uint8_t(shift & ~ShiftInsertBit));
  RestoreFlags(flags);
}

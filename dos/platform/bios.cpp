// BIOS keyboard service (interrupt 16h).
#include "platform/bios.h"
#include "platform/intcall.h"
#include "platform/machine.h"

bool BiosInsertOn() { return (PeekB(BiosShiftFlags) & ShiftInsertBit) != 0; }

void PutBiosInsert(bool on) {
  const uint16_t flags = SaveFlagsAndDisable();
  const uint8_t shift = PeekB(BiosShiftFlags);
  PokeB(BiosShiftFlags, on ? uint8_t(shift | ShiftInsertBit) : uint8_t(shift & ~ShiftInsertBit));
  RestoreFlags(flags);
}

uint16_t BiosReadKey() {
  Regs r{};
  r.ah = 0x00;
  IntCall(0x16, r);
  return r.ax;
}

bool BiosKeyAvailable(uint16_t* key) {
  Regs r{};
  r.ah = 0x01;
  IntCall(0x16, r);
  if (r.flags & FlagZero) return false;
  *key = r.ax;
  return true;
}

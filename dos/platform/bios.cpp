// BIOS services: the machine's configuration and the keyboard service (interrupt 16h).
#include "platform/bios.h"
#include "platform/intcall.h"
#include "platform/machine.h"
#include "platform/startup.h"

bool BiosInsertOn() { return (PeekB(BiosShiftFlags) & ShiftInsertBit) != 0; }

void PutBiosInsert(bool on) {
  const uint16_t flags = SaveFlagsAndDisable();
  const uint8_t shift = PeekB(BiosShiftFlags);
  PokeB(BiosShiftFlags, on ? uint8_t(shift | ShiftInsertBit) : uint8_t(shift & ~ShiftInsertBit));
  RestoreFlags(flags);
}

STARTUP_CODE bool HasSecondInterruptController() {
  Regs r{};
  r.ah = 0xC0;
  IntCall(0x15, r);
  if (!(r.flags & FlagCarry) && r.ah == 0) return PeekB(FarPtr{uint16_t(r.bx + 5), r.es}) & 0x40;
  return PeekB(BiosModelByte) == ModelAt;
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

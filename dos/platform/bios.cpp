// BIOS keyboard service (interrupt 16h).
#include "platform/bios.h"
#include "platform/intcall.h"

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

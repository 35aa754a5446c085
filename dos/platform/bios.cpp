// BIOS services: the machine's configuration and the keyboard service (interrupt 16h).
#include "platform/bios.h"
#include "platform/intcall.h"
#include "platform/machine.h"
#include "platform/startup.h"

namespace {
// Feature byte 1 of the configuration the BIOS reports (15h/C0h); false where it has none.
STARTUP_CODE bool BiosFeatures(uint8_t* features) {
  Regs r{};
  r.ah = 0xC0;
  IntCall(0x15, r);
  if ((r.flags & FlagCarry) || r.ah != 0) return false;
  *features = PeekB(MakeFar(r.es, uint16_t(r.bx + BiosConfigFeatureByte1)));
  return true;
}
}  // namespace

STARTUP_CODE bool HasSecondInterruptController() {
  uint8_t features;
  if (BiosFeatures(&features)) return features & BiosFeatureSecondPic;
  return PeekB(BiosModelByte) == ModelAt;
}

STARTUP_CODE bool BiosCallsKeyIntercept() {
  uint8_t features;
  return BiosFeatures(&features) && (features & BiosFeatureKeyIntercept);
}

uint16_t BiosReadKey() {
  Regs r{};
  r.ah = 0x00;
  IntCall(0x16, r);
  return r.ax;
}

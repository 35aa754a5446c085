// Where each DOS version keeps its critical-error flag, relative to the InDOS byte.
#include "popup/machine_state.h"
#include "platform/startup.h"

STARTUP_CODE FarPtr CritErrPtrFor(uint16_t dosVersion, FarPtr inDos) {
  auto at = [&](uint16_t offset) { return FarPtr{offset, inDos.Segment}; };
  if (dosVersion < 0x0200) return NilPtr;
  if (dosVersion < 0x0300) return at(inDos.Offset + 1);
  if (dosVersion == 0x0300)
    return inDos.Offset == 0x019C ? at(0x019B) : at(uint16_t(inDos.Offset - 0x01AA));
  if (dosVersion < 0x030A) return inDos;
  if (dosVersion < 0x0364) return at(inDos.Offset - 1);
  return inDos;
}

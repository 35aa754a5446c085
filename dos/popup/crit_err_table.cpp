// Where each DOS version keeps its critical-error flag, relative to the InDOS byte. From 3.10
// on it is the byte just before InDOS (the first byte of DOS's swappable data area from 4.00
// on): while a critical-error handler runs, DOS has lowered InDOS to 0 and only this byte
// says that DOS is in the middle of a call.
#include "popup/machine_state.h"

FarPtr CritErrPtrFor(uint16_t dosVersion, FarPtr inDos) {
  auto at = [&](uint16_t offset) { return FarPtr{offset, inDos.Segment}; };
  if (dosVersion < 0x0200) return NilPtr;
  if (dosVersion < 0x0300) return at(inDos.Offset + 1);
  if (dosVersion == 0x0300)
    return inDos.Offset == 0x019C ? at(0x019B) : at(uint16_t(inDos.Offset - 0x01AA));
  if (dosVersion < 0x030A) return inDos;
  return at(inDos.Offset - 1);
}

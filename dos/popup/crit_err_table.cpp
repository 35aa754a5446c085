// Where each DOS version keeps its critical-error flag, relative to the InDOS byte. The
// positions are the ones the interrupt lists give with function 34h (get InDOS address): the
// byte after InDOS in DOS 2.x, the byte before it from 3.10 on (from 4.00 on the first byte
// of DOS's swappable data area, InDOS the second), and in 3.00 either the byte before it or,
// in the builds whose InDOS is not at 019Ch, 01AAh bytes below it. For 3.01 to 3.09 the table
// takes no position on trust and has the InDOS byte itself read a second time. The flag
// matters: while a critical-error handler runs, DOS has lowered InDOS to 0 and only this
// byte says that DOS is in the middle of a call.
#include "popup/machine_state.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

STARTUP_CODE FarPtr CritErrPtrFor(uint16_t dosVersion, FarPtr inDos) {
  auto at = [&](uint16_t offset) { return MakeFar(inDos.Segment, offset); };
  if (dosVersion < Dos200) return NilPtr;
  if (dosVersion < Dos300) return at(inDos.Offset + 1);
  if (dosVersion == Dos300) return inDos.Offset == 0x019C ? at(0x019B) : at(uint16_t(inDos.Offset - 0x01AA));
  if (dosVersion < Dos310) return inDos;
  return at(inDos.Offset - 1);
}

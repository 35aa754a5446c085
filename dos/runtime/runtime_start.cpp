// The run time's own start-up: the entry code has set up the stack and cleared BSS, and goes
// on to the module start-ups and the main body when this returns.
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"
#include "runtime/memory_layout.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

uint16_t PrefixSegment;

STARTUP_CODE void RuntimeStart() {
  PrefixSegment = OwnSegment();
  SaveRuntimeVectors();
  SetVector(0x00, NearToFar(reinterpret_cast<const void*>(DivideErrorEntry)));
  SetVector(0x23, NearToFar(reinterpret_cast<const void*>(CtrlBreakEntry)));
  InitHeap(uint16_t(PrefixSegment + uintptr_t(HeapParagraphs)), PeekW(MakeFar(PrefixSegment, 0x0002)));
}

// The registry's start-up and its exit procedure.
#include "runtime/runtime.h"
#include "runtime/startup_order.h"
#include "vectors/vector_registry.h"

namespace {
FarPtr PreviousExitProc;
}

void VectorRegistryInit() {
  for (VectorSlot& slot : VectorSlots) slot = VectorSlot{};
  PreviousExitProc = LinkExitProc(VectorRegistryExit);
}

void VectorRegistryExit() {
  ExitChainHead = PreviousExitProc;
  RestoreAllVectors();
}

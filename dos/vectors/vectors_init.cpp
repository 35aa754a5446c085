// The registry's start-up and its exit procedure.
#include "runtime/runtime.h"
#include "runtime/startup_table.h"
#include "vectors/vector_registry.h"
#include "platform/startup.h"

namespace {
FarPtr PreviousExitProc;
}

STARTUP_CODE void VectorRegistryInit() {
  for (VectorSlot& slot : VectorSlots) slot = VectorSlot{};
  PreviousExitProc = LinkExitProc(VectorRegistryExit);
}

// Before the pop-up manager, which takes its vectors over through the registry.
STARTUP_ENTRY(40, VectorRegistryInit);

void VectorRegistryExit() {
  ExitChainHead = PreviousExitProc;
  RestoreAllVectors();
}

// The manager's start-up: tables cleared, SideKick dealt with, machine state recorded, hooks
// in place, exit procedure linked.
#include "runtime/startup_table.h"
#include "runtime/mem_functions.h"
#include "runtime/runtime.h"
#include "popup/popup_table.h"
#include "popup/hooks.h"
#include "popup/machine_state.h"
#include "popup/manager_state.h"
#include "popup/module_registry.h"
#include "popup/removal.h"
#include "popup/sidekick.h"
#include "monitor/timer_chain.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "vectors/vector_registry.h"
#include "platform/startup.h"

namespace {
enum class HookWhen : uint8_t { Always, VectorSet, Os2, KeyIntercept };
struct HookEntry {
  uint8_t Vector;
  uint8_t Handle;
  HookWhen When;
  const uint8_t* Handler;
  const uint8_t* Intercepted;
};

STARTUP_DATA constexpr HookEntry Hooks[] = {
#define HOOK_ENTRY(name, vector, handle, handler, kind, when, intercepted) \
  {vector, handle, HookWhen::when, handler, intercepted},
    MANAGER_HOOKS(HOOK_ENTRY)};

// No driver ever loaded leaves a vector null; the table entry is read directly.
STARTUP_CODE bool VectorSet(uint8_t vector) { return !IsNil(PeekFar(InterruptTableEntry(vector))); }

STARTUP_DATA constexpr char InstallFailText[] = "Unable to install TSR manager";

STARTUP_CODE void TakeOverHooks(HookWhen when, bool keyIntercept) {
  for (const HookEntry& e : Hooks) {
    if (e.When != when || (when == HookWhen::VectorSet && !VectorSet(e.Vector))) continue;
    if (!TakeOverVector(e.Vector, e.Handle, NearToFar(keyIntercept ? e.Intercepted : e.Handler))) {
      WriteCStr(InstallFailText);
      WriteLn();
      Halt(1);
    }
  }
}
}  // namespace

STARTUP_CODE void InstallHooks() {
  if (HooksInstalled) return;
  SidekickProblem = SidekickTestAndPatch(TimerHandlerBelowSampler());
  ClearPopupTable();
  CaptureMachineState();
  const bool keyIntercept = BiosCallsKeyIntercept();
  TakeOverHooks(HookWhen::Always, keyIntercept);
  TakeOverHooks(HookWhen::VectorSet, keyIntercept);
  if ((DosVersion >> 8) >= Os2DosMajor) TakeOverHooks(HookWhen::Os2, keyIntercept);
  if (keyIntercept) TakeOverHooks(HookWhen::KeyIntercept, keyIntercept);
  HooksInstalled = true;
}

extern "C" STARTUP_CODE void ManagerInit() {
  memset(&OwnModule, 0, sizeof OwnModule);
  HeapTopAtStart = MakeFar(uint16_t(FreeListPtr.Segment + 0x1000), 0);
  ManagerState.DataSegment = OwnSegment();
  InstallHooks();
  PreviousExitProc = LinkExitProc(ManagerExit);
}

// Last: its hooks go in through the vector registry and may fire as soon as they are in,
// so everything they reach must have started before them.
STARTUP_ENTRY(50, ManagerInit);

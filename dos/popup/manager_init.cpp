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
enum class HookWhen : uint8_t { Always, MouseDriver, Os2, KeyIntercept };
struct HookEntry {
  uint8_t Vector;
  uint8_t Handle;
  HookWhen When;
  const uint8_t* Handler;
};
constexpr uint8_t MouseVector = 0x33;
constexpr uint8_t KeyboardVector = 0x09;

STARTUP_DATA constexpr HookEntry Hooks[] = {
#define HOOK_ENTRY(name, vector, handle, handler, kind, when) {vector, handle, HookWhen::when, handler},
    MANAGER_HOOKS(HOOK_ENTRY)};

// With the BIOS's keyboard intercept hooked, the keyboard interrupt is only tracked.
STARTUP_CODE void TakeOverHooks(HookWhen when, bool keyIntercept) {
  for (const HookEntry& e : Hooks) {
    if (e.When != when) continue;
    const uint8_t* handler = e.Vector == KeyboardVector && keyIntercept ? KeyPassOn : e.Handler;
    if (!TakeOverVector(e.Vector, e.Handle, NearToFar(handler))) {
      WriteCStr("Unable to install TSR manager");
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
  // No mouse driver ever loaded leaves the vector null; the table entry is read directly.
  if (!IsNil(PeekFar(InterruptTableEntry(MouseVector)))) TakeOverHooks(HookWhen::MouseDriver, keyIntercept);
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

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
struct HookEntry {
  uint8_t Vector;
  uint8_t Handle;
  const uint8_t* Handler;
};
constexpr uint8_t MouseVector = 0x33;

STARTUP_DATA constexpr HookEntry AlwaysHooked[] = {
    {0x05, 1, BusyHook05},  {0x08, 2, TimerHook},      {0x09, 3, KeyboardHook},
    {0x13, 5, BusyHook13},  {0x16, 7, KeyServiceHook}, {0x25, 9, BusyHook25},
    {0x26, 10, BusyHook26}, {0x28, 11, IdleHook}};
STARTUP_DATA constexpr HookEntry MouseHook = {MouseVector, 13, BusyHook33};
// Only DOS versions numbered 10 and up (the DOS boxes of OS/2) get these three.
STARTUP_DATA constexpr HookEntry Version10Hooks[] = {
    {0x10, 4, BusyHook10}, {0x14, 6, BusyHook14}, {0x17, 8, BusyHook17}};

STARTUP_CODE void TakeOver(const HookEntry& e) {
  if (!TakeOverVector(e.Vector, e.Handle, NearToFar(e.Handler))) {
    WriteCStr("Unable to install TSR manager");
    WriteLn();
    Halt(1);
  }
}
}  // namespace

STARTUP_CODE void InstallHooks() {
  if (HooksInstalled) return;
  SidekickProblem = SidekickTestAndPatch(TimerHandlerBelowSampler());
  ClearPopupTable();
  CaptureMachineState();
  for (const HookEntry& e : AlwaysHooked) TakeOver(e);
  // No mouse driver ever loaded leaves the vector null; the table entry is read directly.
  if (!IsNil(PeekFar(InterruptTableEntry(MouseVector)))) TakeOver(MouseHook);
  if ((DosVersion >> 8) >= Os2DosMajor)
    for (const HookEntry& e : Version10Hooks) TakeOver(e);
  HooksInstalled = true;
}

extern "C" STARTUP_CODE void ManagerInit() {
  memset(&OwnModule, 0, sizeof OwnModule);
  HeapTopAtStart = FarPtr{0, uint16_t(FreeListPtr.Segment + 0x1000)};
  ManagerState.DataSegment = OwnSegment();
  InstallHooks();
  PreviousExitProc = LinkExitProc(ManagerExit);
}

// Last: its hooks go in through the vector registry and may fire as soon as they are in,
// so everything they reach must have started before them.
STARTUP_ENTRY(50, ManagerInit);

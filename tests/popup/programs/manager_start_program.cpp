// The manager's start-up seen from a program of the tests' own, by command tail:
//   again  InstallHooks a second time: exit code 0 when no vector changed, 2 otherwise;
//   fail   InstallHooks with a registry handle already taken: the manager's refusal;
//   off    a pop-up defined but never switched on: waits for a key and exits with its scan
//          code, or with FFh when the pop-up ran anyway;
//   nest   pop-ups on, one of them (Alt + Left Shift + W) running until the byte at Release
//          is set: exits once Finish is set with the runs of W times 16 plus the runs of N,
//          plus 80h when the dispatcher still records a running pop-up;
//   keys   pop-ups on Alt + Left Shift + Del (53h) and + F11 (57h) besides N: waits for a
//          key (16h/10h), keeps its word in LastKey and exits with the runs of Del times 16 plus the
//          runs of F11.
#include "popup/popup_table.h"
#include "popup/hooks.h"
#include "popup/manager_state.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "runtime/runtime.h"
#include "vectors/vector_registry.h"
#include "platform/startup.h"

// The scenarios find these in the link map and write them.
[[gnu::externally_visible]] volatile uint8_t Release, Finish;
[[gnu::externally_visible]] volatile uint16_t LastKey;

namespace {
uint8_t Stack[512], WaitStack[512];
bool PopupRan;
uint8_t WaitRuns, PlainRuns, DelRuns, F11Runs;
ASM_LINKAGE void Popup(FarPtr) {
  PopupRan = true;
  ++PlainRuns;
}
ASM_LINKAGE void DelPopup(FarPtr) { ++DelRuns; }
ASM_LINKAGE void F11Popup(FarPtr) { ++F11Runs; }
ASM_LINKAGE void WaitingPopup(FarPtr) {
  ++WaitRuns;
  while (!Release) {
  }
}

bool SameTable(const uint32_t* before) {
  for (int v = 0; v < 256; ++v)
    if (PeekD(InterruptTableEntry(uint8_t(v))) != before[v]) return false;
  return true;
}
uint32_t Table[256];
}  // namespace

RUNTIME_PROGRAM_NAME("MGRSTART");

STARTUP_CODE void ProgramMain() {
  uint8_t mode = PeekB(MakeFar(PrefixSegment, 0x82));
  for (int v = 0; v < 256; ++v) Table[v] = PeekD(InterruptTableEntry(uint8_t(v)));
  if (mode == 'a') {
    InstallHooks();
    Halt(SameTable(Table) ? 0 : 2);
  }
  if (mode == 'f') {
    // Start again from a clean table with the disk vector's handle already held elsewhere.
    RestoreAllVectors();
    TakeOverVector(0x13, 5, GetVector(0x13));
    HooksInstalled = false;
    InstallHooks();
    Halt(3);  // not reached: the refused take-over ends the program
  }
  DefinePopup(0x0A31, Popup, NearToFar(Stack + sizeof Stack), false);
  if (mode == 'n') {
    DefinePopup(0x0A11, WaitingPopup, NearToFar(WaitStack + sizeof WaitStack), false);
    PopupsOn();
    while (!Finish) {
    }
    Halt(uint8_t(WaitRuns * 16 + PlainRuns + (PopupResume.Resume != 0 ? 0x80 : 0)));
  }
  if (mode == 'k') {
    DefinePopup(0x0A53, DelPopup, NearToFar(WaitStack + sizeof WaitStack), false);
    DefinePopup(0x0A57, F11Popup, NearToFar(WaitStack + sizeof WaitStack), false);
    PopupsOn();
    Regs r{};
    r.ah = 0x10;  // the enhanced read: function 00h passes over F11
    IntCall(0x16, r);
    LastKey = r.ax;
    Halt(uint8_t(DelRuns * 16 + F11Runs));
  }
  uint16_t key = BiosReadKey();
  Halt(PopupRan ? 0xFF : uint8_t(key >> 8));
}

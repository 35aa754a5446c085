// The pop-up table and the operations that fill it and switch pop-ups on and off.
#include "popup/popup_table.h"
#include "popup/manager_state.h"
#include "popup/machine_state.h"
#include "platform/startup.h"

FarPtr PopupProcs[MaxPopups + 1];
FarPtr PopupStacks[MaxPopups + 1];
uint8_t PopupPending[MaxPopups + 1];
uint8_t PopupUsesDos[MaxPopups + 1];
uint8_t HandleByScan[ScanTableSize];
uint8_t ShiftByScan[ScanTableSize];

bool IsResident;
// Only start-up reads and writes these: they go with its part.
STARTUP_DATA bool OverlayVectorCaptured;
STARTUP_DATA FarPtr HeapTopAtStart;
STARTUP_DATA bool SidekickProblem;

STARTUP_CODE bool DefinePopup(HotKey key, PopupProc proc, FarPtr stackTop, bool usesDos) {
  uint8_t scan = uint8_t(key);
  if (scan < 1 || scan >= ScanTableSize) return false;
  if (HandleByScan[scan] != 0) return false;
  uint8_t h = 1;
  while (!IsNil(PopupProcs[h]))
    if (++h > MaxPopups) return false;
  PopupProcs[h] = NearToFar(reinterpret_cast<const void*>(proc));
  PopupStacks[h] = stackTop;
  PopupPending[h] = false;
  PopupUsesDos[h] = usesDos;
  ShiftByScan[scan] = uint8_t(key >> 8);
  // The keyboard hook reads the scan table from interrupt level: the handle goes in only once
  // everything it leads to is in place.
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  HandleByScan[scan] = h;
  return true;
}

// Out of line and under its own name, so that the going-resident scenarios can stop at its
// first instruction.
STARTUP_CODE [[gnu::noinline, gnu::externally_visible]] void PopupsOn() {
  ManagerState.PopupsEnabled = 1;
  if (!OverlayVectorCaptured) {
    // Taken while our own handler still holds 3Fh: going resident gives that vector back to
    // its earlier owner, and a pop-up needs ours in force again.
    CaptureOverlayVector();
    OverlayVectorCaptured = true;
  }
}

void PopupsOff() {
  ManagerState.PopupsEnabled = 0;
  // Nothing that follows may be moved in front of it: the hooks read the byte at any moment.
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
}

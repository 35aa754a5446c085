#include "popup/removal.h"
#include "popup/popup_table.h"
#include "popup/dispatch.h"
#include "popup/manager_state.h"
#include "popup/module_registry.h"
#include "platform/dos_services.h"
#include "runtime/runtime.h"
#include "vectors/vector_registry.h"

namespace {
constexpr uint8_t PrintScreenVector = 0x05;  // hooked by so many programs that it never blocks
constexpr uint16_t HandlesToClose = 20;
constexpr uint16_t EnvironmentSegmentOffset = 0x2C;
}  // namespace

namespace {
// Whether a captured slot above `slot` holds the same vector: the newer slot is then the one
// whose handler DOS sees.
bool NewerSlotOnVector(const VectorSlot& slot) {
  for (const VectorSlot* newer = &slot + 1; newer <= &VectorSlots[MaxVectorHandle]; ++newer)
    if (newer->Captured && newer->IntNumber == slot.IntNumber) return true;
  return false;
}

// Whether every captured vector still leads to us: only the newest slot of a vector has to
// match, as it holds the handler DOS sees.
bool StillOurs() {
  for (const VectorSlot& slot : VectorSlots) {
    if (!slot.Captured) continue;
    uint8_t v = slot.IntNumber;
    if (v != PrintScreenVector && !NewerSlotOnVector(slot) && GetVector(v) != slot.Handler) return false;
  }
  return true;
}

// Pop-ups are off and the module is unregistered when this runs.
void TakeOut() {
  HooksInstalled = false;
  RestoreAllVectors();
  for (uint16_t handle = 0; handle < HandlesToClose; ++handle) CloseHandle(handle);
  FreeMemoryBlock(PeekW(MakeFar(PrefixSegment, EnvironmentSegmentOffset)));
  FreeMemoryBlock(PrefixSegment);
}
}  // namespace

bool RemoveResident() {
  if (!IsResident || !StillOurs()) return false;
  PopupsOff();
  UnregisterModule();
  TakeOut();
  return true;
}

void ManagerExit() {
  ExitChainHead = PreviousExitProc;
  UnregisterModule();
  PopupsOff();
  if (!IsResident) return;
  bool removed = StillOurs();
  if (removed) TakeOut();
  // Ending inside one of our pop-ups, whatever stack it runs on, must give control back to
  // the code it interrupted: terminating through DOS from here would end the resident image's
  // long-gone process with our PSP current and lose the interrupted program. A copy that
  // could not be removed stays as it is, unregistered and with pop-ups off. A removed one
  // first lets the older exit procedures undo their own hooks (the usage monitor's timer
  // handler above all), which would otherwise stay in force inside memory DOS now calls free.
  if (!PopupRunning()) return;
  if (removed) RunExitChain();
  AbandonPopup();
}

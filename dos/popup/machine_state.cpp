#include "popup/machine_state.h"
#include "popup/popup_table.h"
#include "popup/manager_state.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "runtime/runtime.h"
#include "platform/startup.h"

namespace {
// PrevHandler: which vector each entry holds. Only start-up reads it.
#define MANAGER_HOOK_VECTOR(name, vector, ...) vector,
STARTUP_DATA constexpr uint8_t HookedVectorNumbers[HookCount] = {MANAGER_HOOKS(MANAGER_HOOK_VECTOR)};
}  // namespace

STARTUP_CODE bool CaptureMachineState() {
  ManagerCodeState& m = ManagerState;
  DosContextActive = false;
  m.OwnDta = GetDta();
  m.OwnPsp = PrefixSegment;
  if (PeekB(BiosKeyboardStatus) & BIOS_KEYBOARD_ENHANCED) m.EnhancedKeyboard = 1;
  m.SlavePic = HasSecondInterruptController();

  m.RuntimeVectors[0] = GetVector(RuntimeVectorNumbers[0]);
  for (int i = 0; i < HookCount; ++i) m.PrevHandler[i] = GetVector(HookedVectorNumbers[i]);
  for (int i = 1; i < RuntimeVectorCount; ++i)
    if (i != RuntimeVector3F) m.RuntimeVectors[i] = GetVector(RuntimeVectorNumbers[i]);

  DosVersion = GetDosVersion();
  m.InDosPtr = GetInDosPtr();
  m.CritErrPtr = CritErrPtrFor(DosVersion, m.InDosPtr);
  if (DosVersion < Dos200) return false;
  if (DosVersion < Dos300) m.Dos3OrLater = 0;
  return true;
}

STARTUP_CODE void CaptureOverlayVector() { ManagerState.RuntimeVectors[RuntimeVector3F] = GetVector(OverlayVector); }

uint8_t ReadInDosFlag() { return PeekB(ManagerState.InDosPtr); }

// The DOS side of a pop-up that uses DOS: its own PSP and DTA, Ctrl-Break and critical errors
// handled by us, and the run-time vectors in force; all of it put back afterwards.
#include "popup/dispatch.h"
#include "popup/manager_state.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "runtime/saved_vector_list.h"

namespace {
// Every vector of the run time's list that the switch changes is saved first and put back.
#define SWITCHED_VECTOR_NUMBER(vector, inPopup) RUNTIME_VECTOR_SWITCHED_##inPopup(vector, )
constexpr uint8_t SwitchedVectorNumbers[] = {RUNTIME_SAVED_VECTORS(SWITCHED_VECTOR_NUMBER)};
constexpr int SwitchedVectorCount = sizeof SwitchedVectorNumbers;

// One area: only one switch is ever in force (DosContextActive).
struct DosSwitchSave {
  bool BreakCheck;
  uint8_t BiosBreakFlag;
  uint16_t Psp;
  FarPtr Dta;
  uint32_t Vectors[SwitchedVectorCount];  // far pointers as dwords: each is stored in one move
} Saved;

FarPtr CodeAddress(const uint8_t* entry) { return NearToFar(entry); }

// DOS 2 looks at the critical-error byte to decide which stack 50h and 51h may use.
void SetDos2CritErr(uint8_t value) {
  if (!ManagerState.Dos3OrLater) PokeB(ManagerState.CritErrPtr, value);
}
}  // namespace

void SwitchToPopupContext() {
  Saved.BreakCheck = GetBreakCheck();
  SetBreakCheck(false);
  for (int i = 0; i < SwitchedVectorCount; ++i) Saved.Vectors[i] = AsDword(GetVector(SwitchedVectorNumbers[i]));
  SetVector(0x1B, CodeAddress(IgnoreInterrupt));
  // The BIOS raises its Ctrl-Break flag before it issues 1Bh, and DOS acts on the flag at its
  // next break check. Taken once 1Bh is ours, so that a Ctrl-Break the program's own handler
  // saw stays the program's.
  Saved.BiosBreakFlag = PeekB(BiosBreakFlag);
  SetVector(0x23, CodeAddress(IgnoreInterrupt));
  SetVector(0x24, CodeAddress(PopupCritErrHandler));
  for (int i = 0; i < RuntimeVectorCount; ++i) SetVector(RuntimeVectorNumbers[i], ManagerState.RuntimeVectors[i]);
  Saved.Dta = GetDta();
  SetDta(ManagerState.OwnDta);
  SetDos2CritErr(0xFF);
  Saved.Psp = GetCurrentPsp();
  SetCurrentPsp(ManagerState.OwnPsp);
  SetDos2CritErr(0x00);
}

void SwitchBackContext() {
  SetDos2CritErr(0xFF);
  SetCurrentPsp(Saved.Psp);
  SetDos2CritErr(0x00);
  SetDta(Saved.Dta);
  // A Ctrl-Break typed in the pop-up was the pop-up's: DOS finds the flag as it was. One
  // byte written whole, so no interrupt can fall between reading and writing it.
  PokeB(BiosBreakFlag, Saved.BiosBreakFlag);
  for (int i = 0; i < SwitchedVectorCount; ++i) SetVector(SwitchedVectorNumbers[i], FromDword(Saved.Vectors[i]));
  SetBreakCheck(Saved.BreakCheck);
}

uint16_t PopupIoResult() {
  uint16_t result = 0;
  if (ManagerState.CritErrorSeen) {
    uint8_t code = ManagerState.CritErrorCode ? ManagerState.CritErrorCode : 0x0D;
    ManagerState.CritErrorCode = 0;
    ManagerState.CritErrorSeen = 0;
    result |= uint16_t(code) << 8;
  }
  return result;
}

bool PopupRunning() { return PopupResume.Resume != 0; }

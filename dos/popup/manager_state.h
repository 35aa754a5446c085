// The pop-up manager's state. One part is read by the interrupt handlers before they can rely
// on DS, so it lives in the code segment (ManagerState, storage in manager_state.S) and the
// handlers reach it with CS overrides; the offsets below are shared with the .S files and
// pinned against the struct. The rest is ordinary program data.
#pragma once

// The hooks' indices (PrevHandler, SaveSlots, BusyFlags bits), and the run time's vectors,
// part of which RuntimeVectors holds.
#include "popup/hook_list.h"
#include "runtime/saved_vector_list.h"

// ManagerState field offsets.
#define MANAGER_BUSY_FLAGS 0
#define MANAGER_POPUPS_ENABLED 2
#define MANAGER_REQUESTED_POPUP 3
#define MANAGER_PENDING_TICKS 4
#define MANAGER_REQUEST_TIMEOUT 6
#define MANAGER_DISPATCH_MODE 8
#define MANAGER_ENHANCED_KEYBOARD 9
#define MANAGER_DOS3_OR_LATER 10
#define MANAGER_CRIT_ERROR_SEEN 11
#define MANAGER_CRIT_ERROR_CODE 12
#define MANAGER_SLAVE_PIC 13
#define MANAGER_OWN_DTA 14
#define MANAGER_OWN_PSP 18
#define MANAGER_DATA_SEGMENT 20
#define MANAGER_BIOS_DATA_SEGMENT 22
#define MANAGER_IN_DOS_PTR 24
#define MANAGER_CRIT_ERR_PTR 28
#define MANAGER_PREV_HANDLER 32
// From here the fields are arrays sized by the lists: a far pointer or a return address per
// hook, a far pointer per vector the DOS context puts back.
#define MANAGER_RUNTIME_VECTORS (MANAGER_PREV_HANDLER + 4 * MANAGER_HOOK_COUNT)
#define MANAGER_SAVE_SLOTS (MANAGER_RUNTIME_VECTORS + 4 * RUNTIME_RESTORED_VECTOR_COUNT)
#define MANAGER_COUNTED_TICK (MANAGER_SAVE_SLOTS + 4 * MANAGER_HOOK_COUNT)
#define MANAGER_STATE_SIZE (MANAGER_COUNTED_TICK + 2)

// BIOS ticks that find a guarded service busy which a request survives: about two seconds,
// whatever rate the timer runs at.
#define MANAGER_DEFAULT_REQUEST_TIMEOUT 36

// PopupResume field offsets.
#define POPUP_RESUME_SS 0
#define POPUP_RESUME_SP 2
#define POPUP_RESUME_POINT 4

#ifndef __ASSEMBLER__
#include <stdint.h>
#include <stddef.h>
#include "platform/farptr.h"

inline constexpr int RuntimeVectorCount = RUNTIME_RESTORED_VECTOR_COUNT;

struct [[gnu::packed]] ManagerCodeState {
  uint16_t BusyFlags;       // one bit per guarded service while it runs; 0 = a pop-up may start
  uint8_t PopupsEnabled;    // hot keys accepted and a pending pop-up may start
  uint8_t RequestedPopup;   // handle of the hot key accepted last
  uint16_t PendingTicks;    // 0 = no request; else its remaining life in busy BIOS ticks
  uint16_t RequestTimeout;  // what PendingTicks starts at
  uint8_t DispatchMode;     // 1 = switch the DOS context for this dispatch
  uint8_t EnhancedKeyboard;
  uint8_t Dos3OrLater;
  uint8_t CritErrorSeen;
  uint8_t CritErrorCode;
  uint8_t SlavePic;  // 1 where a second 8259 sits at A0h
  FarPtr OwnDta;
  uint16_t OwnPsp;
  uint16_t DataSegment;      // our DS, for handlers entered with a foreign one
  uint16_t BiosDataSegment;  // 0040h, so a handler loads DS in one instruction
  FarPtr InDosPtr;
  FarPtr CritErrPtr;
  FarPtr PrevHandler[HookCount];              // indexed by Hook05..Hook15
  FarPtr RuntimeVectors[RuntimeVectorCount];  // by RuntimeVectorNumbers
  uint32_t SaveSlots[HookCount];              // the caller's return address during a pass-on
  uint16_t CountedTick;                       // low word of the BIOS tick count at the last countdown
};
static_assert(offsetof(ManagerCodeState, BusyFlags) == MANAGER_BUSY_FLAGS);
static_assert(offsetof(ManagerCodeState, PopupsEnabled) == MANAGER_POPUPS_ENABLED);
static_assert(offsetof(ManagerCodeState, RequestedPopup) == MANAGER_REQUESTED_POPUP);
static_assert(offsetof(ManagerCodeState, PendingTicks) == MANAGER_PENDING_TICKS);
static_assert(offsetof(ManagerCodeState, RequestTimeout) == MANAGER_REQUEST_TIMEOUT);
static_assert(offsetof(ManagerCodeState, DispatchMode) == MANAGER_DISPATCH_MODE);
static_assert(offsetof(ManagerCodeState, EnhancedKeyboard) == MANAGER_ENHANCED_KEYBOARD);
static_assert(offsetof(ManagerCodeState, Dos3OrLater) == MANAGER_DOS3_OR_LATER);
static_assert(offsetof(ManagerCodeState, CritErrorSeen) == MANAGER_CRIT_ERROR_SEEN);
static_assert(offsetof(ManagerCodeState, CritErrorCode) == MANAGER_CRIT_ERROR_CODE);
static_assert(offsetof(ManagerCodeState, SlavePic) == MANAGER_SLAVE_PIC);
static_assert(offsetof(ManagerCodeState, OwnDta) == MANAGER_OWN_DTA);
static_assert(offsetof(ManagerCodeState, OwnPsp) == MANAGER_OWN_PSP);
static_assert(offsetof(ManagerCodeState, DataSegment) == MANAGER_DATA_SEGMENT);
static_assert(offsetof(ManagerCodeState, BiosDataSegment) == MANAGER_BIOS_DATA_SEGMENT);
static_assert(offsetof(ManagerCodeState, InDosPtr) == MANAGER_IN_DOS_PTR);
static_assert(offsetof(ManagerCodeState, CritErrPtr) == MANAGER_CRIT_ERR_PTR);
static_assert(offsetof(ManagerCodeState, PrevHandler) == MANAGER_PREV_HANDLER);
static_assert(offsetof(ManagerCodeState, RuntimeVectors) == MANAGER_RUNTIME_VECTORS);
static_assert(offsetof(ManagerCodeState, SaveSlots) == MANAGER_SAVE_SLOTS);
static_assert(offsetof(ManagerCodeState, CountedTick) == MANAGER_COUNTED_TICK);
static_assert(sizeof(ManagerCodeState) == MANAGER_STATE_SIZE);

extern "C" ManagerCodeState ManagerState;

// RuntimeVectors: which vector each entry holds, those of the run time's list that a
// DOS-context pop-up gets back with their start-up values.
#define MANAGER_RUNTIME_VECTOR_NUMBER(vector, inPopup) RUNTIME_VECTOR_RESTORED_##inPopup(vector, )
inline constexpr uint8_t RuntimeVectorNumbers[RuntimeVectorCount] = {
    RUNTIME_SAVED_VECTORS(MANAGER_RUNTIME_VECTOR_NUMBER)};
constexpr int RuntimeVectorIndex(uint8_t vector) {
  int i = 0;
  while (RuntimeVectorNumbers[i] != vector) ++i;
  return i;
}
// The overlay vector, read by the first PopupsOn rather than at start-up.
inline constexpr uint8_t OverlayVector = 0x3F;
inline constexpr int RuntimeVector3F = RuntimeVectorIndex(OverlayVector);

struct [[gnu::packed]] PopupResumeRecord {
  uint16_t Ss;
  uint16_t Sp;      // at the PopupProc's argument
  uint16_t Resume;  // where the dispatcher carries on when the pop-up is done; 0 = none running
};
static_assert(sizeof(PopupResumeRecord) == 6);
static_assert(offsetof(PopupResumeRecord, Ss) == POPUP_RESUME_SS);
static_assert(offsetof(PopupResumeRecord, Sp) == POPUP_RESUME_SP);
static_assert(offsetof(PopupResumeRecord, Resume) == POPUP_RESUME_POINT);

// State in the program's data; all the manager's but SidekickProblem, which the application
// reads and popup_table.h declares with the rest of its interface.
extern bool HooksInstalled;
extern uint16_t DosVersion;  // major in the high byte
extern bool OverlayVectorCaptured;
extern bool IsResident;
extern FarPtr HeapTopAtStart;
extern "C" bool DosContextActive;
extern "C" PopupResumeRecord PopupResume;
extern FarPtr PreviousExitProc;
#endif

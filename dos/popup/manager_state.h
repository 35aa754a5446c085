// The pop-up manager's state. One part is read by the interrupt handlers before they can rely
// on DS, so it lives in the code segment (ManagerState, storage in manager_state.S) and the
// handlers reach it with CS overrides; the offsets below are shared with the .S files and
// pinned against the struct. The rest is ordinary program data.
#pragma once

// ManagerState field offsets.
#define MsBusyFlags 0
#define MsPopupsEnabled 2
#define MsRequestedPopup 3
#define MsPendingTicks 4
#define MsRequestTimeout 6
#define MsDispatchMode 8
#define MsEnhancedKeyboard 9
#define MsDos3OrLater 10
#define MsCritErrorSeen 11
#define MsCritErrorCode 12
#define MsSlavePic 13
#define MsOwnDta 14
#define MsOwnPsp 18
#define MsDataSegment 20
#define MsBiosDataSegment 22
#define MsInDosPtr 24
#define MsCritErrPtr 28
#define MsScratchEsp 32
#define MsPrevHandler 36
#define MsRuntimeVectors 84
#define MsSaveSlots 140
#define MsSize 188

// Index of each hooked vector in PrevHandler and in the hooks' save slots.
#define Hook05 0
#define Hook08 1
#define Hook09 2
#define Hook10 3
#define Hook13 4
#define Hook14 5
#define Hook16 6
#define Hook17 7
#define Hook25 8
#define Hook26 9
#define Hook28 10
#define Hook33 11
#define HookCount 12
#define RuntimeVectorCount 14

// BusyFlags bits (bit numbers, for bts/btr) and masks.
#define BusyBit05 0
#define BusyBit08 1
#define BusyBit09 2
#define BusyBit10 3
#define BusyBit13 4
#define BusyBit14 5
#define BusyBit16 6
#define BusyBit17 7
#define BusyBit25 8
#define BusyBit26 9
#define BusyBit28 10
#define BusyBit33 11
#define BusyBitDosSwitch 12

#define DefaultRequestTimeout 36

// The stack the DOS context switch runs on, whatever stack the pop-up was given.
#define ManagerStackSize 512

// PopupResume field offsets.
#define ResumeSs 0
#define ResumeSp 2
#define ResumePoint 4

#ifndef __ASSEMBLER__
#include <stdint.h>
#include <stddef.h>
#include "platform/farptr.h"

struct [[gnu::packed]] ManagerCodeState {
  uint16_t BusyFlags;        // one bit per guarded service while it runs; 0 = a pop-up may start
  uint8_t PopupsEnabled;     // hot keys accepted and a pending pop-up may start
  uint8_t RequestedPopup;    // handle of the hot key accepted last
  uint16_t PendingTicks;     // 0 = no request; else its remaining life in busy timer ticks
  uint16_t RequestTimeout;   // what PendingTicks starts at
  uint8_t DispatchMode;      // 1 = switch the DOS context for this dispatch
  uint8_t EnhancedKeyboard;
  uint8_t Dos3OrLater;
  uint8_t CritErrorSeen;
  uint8_t CritErrorCode;
  uint8_t SlavePic;          // 1 where a second 8259 sits at A0h
  FarPtr OwnDta;
  uint16_t OwnPsp;
  uint16_t DataSegment;      // our DS, for handlers entered with a foreign one
  uint16_t BiosDataSegment;  // 0040h, so a handler loads DS in one instruction
  FarPtr InDosPtr;
  FarPtr CritErrPtr;
  uint32_t ScratchEsp;       // only used with interrupts disabled, while returning from a pop-up
  FarPtr PrevHandler[HookCount];          // indexed by Hook05..Hook33
  FarPtr RuntimeVectors[RuntimeVectorCount];  // 02h, 34h..3Fh, 75h
  uint32_t SaveSlots[HookCount];          // the caller's return address during a pass-on
};
static_assert(offsetof(ManagerCodeState, BusyFlags) == MsBusyFlags);
static_assert(offsetof(ManagerCodeState, PopupsEnabled) == MsPopupsEnabled);
static_assert(offsetof(ManagerCodeState, RequestedPopup) == MsRequestedPopup);
static_assert(offsetof(ManagerCodeState, PendingTicks) == MsPendingTicks);
static_assert(offsetof(ManagerCodeState, RequestTimeout) == MsRequestTimeout);
static_assert(offsetof(ManagerCodeState, DispatchMode) == MsDispatchMode);
static_assert(offsetof(ManagerCodeState, EnhancedKeyboard) == MsEnhancedKeyboard);
static_assert(offsetof(ManagerCodeState, Dos3OrLater) == MsDos3OrLater);
static_assert(offsetof(ManagerCodeState, CritErrorSeen) == MsCritErrorSeen);
static_assert(offsetof(ManagerCodeState, CritErrorCode) == MsCritErrorCode);
static_assert(offsetof(ManagerCodeState, SlavePic) == MsSlavePic);
static_assert(offsetof(ManagerCodeState, OwnDta) == MsOwnDta);
static_assert(offsetof(ManagerCodeState, OwnPsp) == MsOwnPsp);
static_assert(offsetof(ManagerCodeState, DataSegment) == MsDataSegment);
static_assert(offsetof(ManagerCodeState, BiosDataSegment) == MsBiosDataSegment);
static_assert(offsetof(ManagerCodeState, InDosPtr) == MsInDosPtr);
static_assert(offsetof(ManagerCodeState, CritErrPtr) == MsCritErrPtr);
static_assert(offsetof(ManagerCodeState, ScratchEsp) == MsScratchEsp);
static_assert(offsetof(ManagerCodeState, PrevHandler) == MsPrevHandler);
static_assert(offsetof(ManagerCodeState, RuntimeVectors) == MsRuntimeVectors);
static_assert(offsetof(ManagerCodeState, SaveSlots) == MsSaveSlots);
static_assert(sizeof(ManagerCodeState) == MsSize);

extern "C" ManagerCodeState ManagerState;

// RuntimeVectors: which vector each entry holds.
inline constexpr uint8_t RuntimeVectorNumbers[RuntimeVectorCount] = {
    0x02, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
inline constexpr int RuntimeVector3F = 12;
// PrevHandler: which vector each entry holds.
inline constexpr uint8_t HookedVectorNumbers[HookCount] = {
    0x05, 0x08, 0x09, 0x10, 0x13, 0x14, 0x16, 0x17, 0x25, 0x26, 0x28, 0x33};

struct [[gnu::packed]] PopupResumeRecord {
  uint16_t Ss;
  uint16_t Sp;      // at the PopupProc's argument
  uint16_t Resume;  // where the dispatcher carries on when the pop-up is done; 0 = none running
};
static_assert(sizeof(PopupResumeRecord) == 6);
static_assert(offsetof(PopupResumeRecord, Ss) == ResumeSs);
static_assert(offsetof(PopupResumeRecord, Sp) == ResumeSp);
static_assert(offsetof(PopupResumeRecord, Resume) == ResumePoint);

// State in the program's data.
extern bool HooksInstalled;
extern uint8_t SidekickPattern[5];
extern uint16_t DosVersion;            // major in the high byte
extern "C" bool DosContextActive;
extern "C" PopupResumeRecord PopupResume;
extern FarPtr PreviousExitProc;
#endif

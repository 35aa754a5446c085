// The table of defined pop-ups and the operations an application calls to fill it and then
// to stay resident. The keyboard hook and the dispatcher read the tables from interrupt level.
#pragma once
// The .S files include this for the declarations of what they name; they see none of it.
#ifndef __ASSEMBLER__
#include <stdint.h>
#include "platform/farptr.h"
#include "runtime/mem_functions.h"
#include "platform/asm_linkage.h"

inline constexpr int MaxPopups = 8;        // handles 1..8
inline constexpr int ScanTableSize = 135;  // scan codes 0..134

// HotKey: low byte scan code (1..134), high byte shift mask as in 0040:0017
// (01h Right Shift, 02h Left Shift, 04h Ctrl, 08h Alt).
using HotKey = uint16_t;

// A pop-up procedure is a function of ours taking the far address of the interrupted
// program's PopupRegisters; the table keeps it as a far code address (offset, our segment).
using PopupProc = void(ASM_LINKAGE*)(FarPtr registers);

// Index 0 is unused so that a handle indexes directly. The hooks and the dispatcher read them.
extern "C" {
extern FarPtr PopupProcs[MaxPopups + 1];
extern FarPtr PopupStacks[MaxPopups + 1];  // offset = SP, segment = SS
extern uint8_t PopupPending[MaxPopups + 1];
extern uint8_t PopupUsesDos[MaxPopups + 1];
extern uint8_t HandleByScan[ScanTableSize];
extern uint8_t ShiftByScan[ScanTableSize];
}

// Set by the manager's start-up when a SideKick is resident that it could not patch; the
// application reads it before it goes on.
extern bool SidekickProblem;

// Empties every slot and scan-code entry; the manager's start-up does it once (inline: it has
// one caller in the program).
[[gnu::always_inline]] inline void ClearPopupTable() {
  memset(PopupProcs, 0, sizeof PopupProcs);
  memset(PopupStacks, 0, sizeof PopupStacks);
  memset(PopupPending, 0, sizeof PopupPending);
  memset(PopupUsesDos, 0, sizeof PopupUsesDos);
  memset(HandleByScan, 0, sizeof HandleByScan);
  memset(ShiftByScan, 0, sizeof ShiftByScan);
}
bool DefinePopup(HotKey key, PopupProc proc, FarPtr stackTop, bool usesDos);
void PopupsOn();
void PopupsOff();
#endif

// TALLEX's pop-up: the counting dialog over the top ten rows of an 80-column text screen.
#pragma once
#include "platform/asm_linkage.h"
#include "platform/farptr.h"

// The pop-up procedure, which the dispatcher calls; the interrupted program's registers are not
// needed here. Under its own name in the link map, where the hooks benchmark finds it.
[[gnu::externally_visible]] ASM_LINKAGE void CounterPopup(FarPtr registers);
// Clears the input text when *firstTime is set, resets the per-pass state and the editor
// options, and clears *firstTime. Start-up code: the main body's call is the only one (the
// dialog's passes reset their state themselves).
void ResetDialogState(bool* firstTime);
extern bool FirstTime;  // true only until the main body's ResetDialogState

// TALLEX's pop-up: the counting dialog.
#pragma once
#include "platform/farptr.h"

void CounterPopup(FarPtr registers);
// Clears the input text when *firstTime is set (only the main body does that), resets the
// per-pass state and the editor options, and clears *firstTime.
void ResetDialogState(bool* firstTime);
extern bool FirstTime;

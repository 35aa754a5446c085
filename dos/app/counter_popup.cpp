#include "app/counter_popup.h"

bool FirstTime = true;

void CounterPopup(FarPtr) {}
void ResetDialogState(bool* firstTime) { *firstTime = false; }

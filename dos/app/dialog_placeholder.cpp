// Stands in for the counting dialog in TALLEX.COM until the screen library and line input
// are linked; the dialog itself is built and tested on the host meanwhile.
#include "app/counter_popup.h"

bool FirstTime = true;

void CounterPopup(FarPtr) {}
void ResetDialogState(bool* firstTime) { *firstTime = false; }

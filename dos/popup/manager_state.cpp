#include "popup/manager_state.h"
#include "platform/startup.h"

bool HooksInstalled = false;
STARTUP_DATA uint16_t DosVersion;  // only start-up reads it
bool DosContextActive;
PopupResumeRecord PopupResume;
FarPtr PreviousExitProc;

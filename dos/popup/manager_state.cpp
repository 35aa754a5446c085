/*
 * Storage for the part of the manager's state kept in ordinary data.
 */
#include "popup/manager_state.h"

bool HooksInstalled = false;
uint16_t DosVersion;
bool DosContextActive;
PopupResumeRecord PopupResume;
FarPtr PreviousExitProc;

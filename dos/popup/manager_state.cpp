#include "popup/manager_state.h"

bool HooksInstalled = false;
uint8_t SidekickPattern[5] = {0x1F, 0x8C, 0xCB, 0x3B, 0xC3};
uint16_t DosVersion;
bool DosContextActive;
PopupResumeRecord PopupResume;
FarPtr PreviousExitProc;

// What the manager test program's pop-ups saw, for the scenarios to read back through the
// program's map file (symbol Probe).
#pragma once
#include <stdint.h>

struct [[gnu::packed]] PopupProbe {
  uint16_t Runs[9];      // by handle
  uint8_t InDosAtEntry;  // of the last pop-up
  uint8_t Reserved;
  uint16_t Psp;  // current PSP inside the last DOS pop-up
  uint32_t Dta;
  uint8_t BreakChecking;
  uint8_t Reserved2;
  uint32_t Vector1B, Vector23, Vector24;
  uint16_t Ss, Sp, Ds, Es;
  uint16_t EspHigh;
  uint32_t Eflags;
  int32_t FileResult;
  uint16_t IoResult1, IoResult2;
  uint32_t Vector34, Vector3F;  // inside the last DOS pop-up
};
static_assert(sizeof(PopupProbe) == 70);

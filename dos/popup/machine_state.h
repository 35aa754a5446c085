// What the manager records about the machine at start-up, and the DOS busy flags it reads.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

// Where DOS keeps its critical-error flag, from the version (major in the high byte) and the
// InDOS address; nil before DOS 2.00. Some versions keep no separate flag: the InDOS byte
// itself is returned then.
FarPtr CritErrPtrFor(uint16_t dosVersion, FarPtr inDos);

// Records the DTA, PSP, keyboard type, vectors, DOS version and busy-flag addresses; false
// before DOS 2.00.
bool CaptureMachineState();
uint8_t ReadInDosFlag();
// Stores vector 3Fh into the vectors put back in force while a DOS-context pop-up runs; the
// first PopupsOn calls it.
void CaptureOverlayVector();

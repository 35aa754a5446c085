// The run time's own start-up steps, and the entry points the entry code and the run time's
// interrupt entries share with C++.
#pragma once
// The .S files include this for the declarations of what they name; they see none of it.
#ifndef __ASSEMBLER__
#include <stdint.h>
#include "platform/farptr.h"
#include "platform/asm_linkage.h"

// Called by the entry code once the stack is set up and BSS cleared.
extern "C" void RuntimeStart();
// Interrupt 00h and 23h entries (error_entries.S) and the C++ they end in.
extern "C" void DivideErrorEntry();
extern "C" void CtrlBreakEntry();
extern "C" [[noreturn]] ASM_LINKAGE void RuntimeDivideError(FarPtr address);
extern "C" [[noreturn]] void RuntimeCtrlBreak();

void SaveRuntimeVectors();
// An empty heap from the first paragraph above the stack up to the segment just past our
// memory block (the word at PSP:02h).
void InitHeap(uint16_t firstHeapSegment, uint16_t topSegment);
#endif

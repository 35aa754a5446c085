// The run time: start-up, the exit chain, the termination sequence and the heap.
#pragma once
// The .S files include this for the declarations of what they name; they see none of it.
#ifndef __ASSEMBLER__
#include <stdint.h>
#include "platform/farptr.h"
#include "platform/asm_linkage.h"
#include "runtime/pstring.h"
#include "runtime/saved_vector_list.h"

// Every program names itself for the run time's refusals at entry ("NAME needs an 80386 or
// later processor.", "Not enough memory to run NAME."): it defines ProgramName, a
// length-prefixed text with C linkage, as RUNTIME_PROGRAM_NAME("NAME") does.
#define RUNTIME_PROGRAM_NAME(text) \
  extern "C" constinit const PLiteral ProgramName { text }

// An exit procedure is a near function of ours; the chain stores it as a far code address
// (offset, our segment), nil when the chain is empty.
using ExitProc = void (*)();
extern FarPtr ExitChainHead;
// Makes `proc` the head of the chain and returns the head it replaced; the procedure puts
// that value back into ExitChainHead first thing when it runs.
FarPtr LinkExitProc(ExitProc proc);
// Runs the chain newest first until it is empty. Procedures may link further procedures or
// end the program again themselves; taking the head and clearing it before each call keeps
// any of that from running one procedure twice.
inline void RunExitChain() {
  while (!IsNil(ExitChainHead)) {
    ExitProc proc = reinterpret_cast<ExitProc>(uintptr_t(ExitChainHead.Offset));
    ExitChainHead = NilPtr;
    proc();
  }
}

extern uint16_t PrefixSegment;   // our PSP
extern FarPtr HeapOrigin;        // first byte of the heap, offset 0
extern "C" FarPtr HeapAllocPtr;  // just above the highest allocated block, offset 0..15 (the
                                 //   usage monitor's sampler reads it)
extern FarPtr FreeListPtr;       // top-of-heap segment - 1000h; offset 0 when the list is empty

// The vectors saved at start-up and put back at every end and on going resident
// (runtime/saved_vector_list.h).
inline constexpr int SavedVectorCount = RUNTIME_SAVED_VECTOR_COUNT;
extern const uint8_t SavedVectorNumbers[SavedVectorCount];
extern FarPtr SavedVectors[SavedVectorCount];
void RestoreSavedVectors();

// Heap blocks are reached only through far pointers; nil when no free block is that large.
// Sizes are rounded up to whole HeapGranule units; a block is freed with the size it was
// allocated with.
FarPtr HeapAlloc(uint16_t bytes);
void HeapFree(FarPtr block, uint16_t bytes);
inline constexpr uint16_t HeapGranule = 8;

// Ends the program through the exit chain, the vector restore and DOS function 4Ch.
extern "C" [[noreturn]] ASM_LINKAGE void Halt(uint8_t exitCode);
// The same after a run-time error: "Runtime error NNN at SSSS:OOOO." first. `address` is
// where the error happened as the CPU saw it; the message counts its segment from the first
// paragraph after the PSP, so code in our own segment shows as 0000:(IP - 100h).
[[noreturn]] void RunError(uint8_t errorCode, FarPtr address);
inline constexpr uint8_t DivideErrorCode = 200;
inline constexpr uint8_t CtrlBreakExitCode = 255;

// What the end sequence in progress will report; exit procedures may read them.
extern uint8_t ExitCode;
extern uint8_t ErrorCode;  // 0 unless a run-time error is ending the program
extern FarPtr ErrorAddr;   // as the message shows it

// The main body of the program linked with the run time, called after the module start-ups
// (runtime/startup_table.h); returning from it ends with code 0. The entry code calls it and
// Halt, hence their C linkage.
extern "C" void ProgramMain();
#endif

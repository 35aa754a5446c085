// The chain of resident modules built on this pop-up manager. Each program keeps its own
// ModuleRecord; the records are linked by far pointers across programs, newest first, and the
// newest registered program that still holds interrupt 16h answers the query for the head.
#pragma once

// Shared with the interrupt 16h responder in assembly, which reads our own record; other
// programs' records are read through the struct.
#define MODULE_QUERY_FIRST 0xF0F0  // in AX, ES:DI = 0000:0000; answer 0F0Fh, ES:DI = record
#define MODULE_ANSWER_FIRST 0x0F0F
#define MODULE_QUERY_SECOND 0xE0E0  // answer 1F1Fh, record address in 0040:00F0
#define MODULE_ANSWER_SECOND 0x1F1F
#define MODULE_RECORD_NAME 0
#define MODULE_RECORD_FIXED_WORD 4
#define MODULE_RECORD_SERVICE_ENTRY 6
#define MODULE_RECORD_NEXT 10
#define MODULE_RECORD_PREV 14
#define MODULE_RECORD_SIZE 18

#ifndef __ASSEMBLER__
#include <stdint.h>
#include <stddef.h>
#include "platform/farptr.h"

// Other resident programs read and write this record through far pointers: its layout is fixed.
struct [[gnu::packed]] ModuleRecord {
  FarPtr Name;          // length-prefixed name in the owner's memory
  uint16_t FixedWord;   // 0400h, written at registration
  FarPtr ServiceEntry;  // entered like an interrupt handler, leaves with IRET
  FarPtr Next;          // next older record, nil in the oldest
  FarPtr Prev;          // next newer record, nil in the newest
};
static_assert(sizeof(ModuleRecord) == MODULE_RECORD_SIZE);
static_assert(offsetof(ModuleRecord, Name) == MODULE_RECORD_NAME);
static_assert(offsetof(ModuleRecord, FixedWord) == MODULE_RECORD_FIXED_WORD);
static_assert(offsetof(ModuleRecord, ServiceEntry) == MODULE_RECORD_SERVICE_ENTRY);
static_assert(offsetof(ModuleRecord, Next) == MODULE_RECORD_NEXT);
static_assert(offsetof(ModuleRecord, Prev) == MODULE_RECORD_PREV);

inline constexpr uint16_t ModuleFixedWordValue = 0x0400;

// The keyboard service hook answers the registry's queries from these.
extern "C" ModuleRecord OwnModule;  // zeroed by the manager's start-up
extern "C" bool IsRegistered;       // the responder answers only while this is set
// One IRET instruction: the service entry of a module that supplies none.
extern uint8_t DefaultServiceEntry;

// The newest registered record, or nil when nobody answers. 0040:00F0 is left as found.
FarPtr FirstModule();
// `name` must stay in memory while the program is resident; a nil service entry gets
// DefaultServiceEntry. Does nothing when already registered.
void RegisterModule(FarPtr name, FarPtr serviceEntry);
void UnregisterModule();
// The first record, newest first, whose name has the same length and bytes (case matters).
FarPtr FindModule(const uint8_t* name);
bool ModuleInstalled(const uint8_t* name);
#endif

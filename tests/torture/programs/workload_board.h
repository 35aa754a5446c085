// The workload's notice board: what WORKLOAD.COM is doing and what it has found, at the
// address of its `Board` symbol, where the torture scenario reads it and writes StopFlag.
// The offsets are shared with the assembly parts of the program.
#pragma once

#define BoardStopFlag 0
#define BoardFailedCheck 1
#define BoardPhase 2
#define BoardInCritHandler 3
#define BoardWantKeys 4
#define BoardKeyMethod 5
#define BoardKeysRead 6
#define BoardKeyLog 8
#define KeyLogSize 64
#define BoardRounds 136
#define BoardCritErrors 140
#define BoardFailedFileCalls 142
#define BoardDiskGiveUps 144
#define BoardDiskRetries 146
#define BoardFailDetail 148
#define BoardPhaseCounts 152
#define PhaseCount 8
#define BoardSize 184

// Checks that can fail, reported in FailedCheck. The compute phase reports
// FailComputeFirst + the index of the first value that differed between its two runs.
#define FailComputeFirst 1   // EAX EBX ECX EDX ESI EDI EBP ESP DS ES FS GS EFLAGS memory
#define FailFileData 20      // a file read back differs from what was written
#define FailFileCall 21      // a DOS file call failed on C:
#define FailFloppyFileCall 22  // a DOS call on A: failed other than by the critical-error answer
#define FailDiskData 23      // sectors read back differ from what was written
#define FailHardDiskCall 24  // a BIOS call on the hard disk failed
#define FailFloppyCall 25    // a BIOS call on A: failed while the drive was ready
#define FailKeyRead 26       // a key read returned nothing, or a DOS call refused

#ifndef __ASSEMBLER__
#include <stddef.h>
#include <stdint.h>

enum WorkPhase : uint8_t {
  PhaseCompute,
  PhaseFileC,
  PhaseFileA,
  PhaseConsole,
  PhaseDiskA,
  PhaseHardDisk,
  PhaseKeys,
  PhasePolls,
};

struct [[gnu::packed]] WorkloadBoard {
  uint8_t StopFlag;       // the scenario sets 1: end after the current phase, exit code 0
  uint8_t FailedCheck;    // 0, or the first check that failed (the program then ends with it)
  uint8_t Phase;          // WorkPhase now running
  uint8_t InCritHandler;  // 1 while our critical-error handler runs
  uint8_t WantKeys;       // keys the key phase still waits for
  uint8_t KeyMethod;      // how it reads them (see workload.cpp)
  uint16_t KeysRead;      // keys received so far; the last ones in KeyLog[KeysRead % 64]
  uint16_t KeyLog[KeyLogSize];
  uint32_t Rounds;        // phases finished
  uint16_t CritErrors;    // critical errors our handler answered (with fail)
  uint16_t FailedFileCalls;  // DOS calls on A: failed by that answer
  uint16_t DiskGiveUps;   // BIOS transfers on A: given up after three tries (drive not ready)
  uint16_t DiskRetries;   // BIOS transfers tried again after an error
  uint32_t FailDetail;    // what the failed check saw
  uint32_t PhaseCounts[PhaseCount];
};
static_assert(offsetof(WorkloadBoard, StopFlag) == BoardStopFlag);
static_assert(offsetof(WorkloadBoard, FailedCheck) == BoardFailedCheck);
static_assert(offsetof(WorkloadBoard, Phase) == BoardPhase);
static_assert(offsetof(WorkloadBoard, InCritHandler) == BoardInCritHandler);
static_assert(offsetof(WorkloadBoard, WantKeys) == BoardWantKeys);
static_assert(offsetof(WorkloadBoard, KeyMethod) == BoardKeyMethod);
static_assert(offsetof(WorkloadBoard, KeysRead) == BoardKeysRead);
static_assert(offsetof(WorkloadBoard, KeyLog) == BoardKeyLog);
static_assert(offsetof(WorkloadBoard, Rounds) == BoardRounds);
static_assert(offsetof(WorkloadBoard, CritErrors) == BoardCritErrors);
static_assert(offsetof(WorkloadBoard, FailedFileCalls) == BoardFailedFileCalls);
static_assert(offsetof(WorkloadBoard, DiskGiveUps) == BoardDiskGiveUps);
static_assert(offsetof(WorkloadBoard, DiskRetries) == BoardDiskRetries);
static_assert(offsetof(WorkloadBoard, FailDetail) == BoardFailDetail);
static_assert(offsetof(WorkloadBoard, PhaseCounts) == BoardPhaseCounts);
static_assert(sizeof(WorkloadBoard) == BoardSize);
#endif

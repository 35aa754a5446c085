// The workload's notice board: what WORKLOAD.COM is doing and what it has found, at the
// address of its `Board` symbol, where the torture scenario reads it and writes StopFlag.
// The offsets are shared with the assembly parts of the program.
#pragma once

#define BOARD_STOP_FLAG 0
#define BOARD_FAILED_CHECK 1
#define BOARD_PHASE 2
#define BOARD_IN_CRIT_HANDLER 3
#define BOARD_WANT_KEYS 4
#define BOARD_KEY_METHOD 5
#define BOARD_KEYS_READ 6
#define BOARD_KEY_LOG 8
#define KEY_LOG_SIZE 64
#define BOARD_ROUNDS 136
#define BOARD_CRIT_ERRORS 140
#define BOARD_FAILED_FILE_CALLS 142
#define BOARD_DISK_GIVE_UPS 144
#define BOARD_DISK_RETRIES 146
#define BOARD_FAIL_DETAIL 148
#define BOARD_PHASE_COUNTS 152
#define PHASE_COUNT 8
#define BOARD_SIZE 184

// Checks that can fail, reported in FailedCheck. The compute phase reports
// FAIL_COMPUTE_FIRST + the index of the first value that differed between its two runs.
#define FAIL_COMPUTE_FIRST 1      // EAX EBX ECX EDX ESI EDI EBP ESP DS ES FS GS EFLAGS memory
#define FAIL_FILE_DATA 20         // a file read back differs from what was written
#define FAIL_FILE_CALL 21         // a DOS file call failed on C:
#define FAIL_FLOPPY_FILE_CALL 22  // a DOS call on A: failed other than by the critical-error answer
#define FAIL_DISK_DATA 23         // sectors read back differ from what was written
#define FAIL_HARD_DISK_CALL 24    // a BIOS call on the hard disk failed
#define FAIL_FLOPPY_CALL 25       // a BIOS call on A: failed while the drive was ready
#define FAIL_KEY_READ 26          // a key read returned nothing, or a DOS call refused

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
  uint16_t KeyLog[KEY_LOG_SIZE];
  uint32_t Rounds;           // phases finished
  uint16_t CritErrors;       // critical errors our handler answered (with fail)
  uint16_t FailedFileCalls;  // DOS calls on A: failed by that answer
  uint16_t DiskGiveUps;      // BIOS transfers on A: given up after three tries (drive not ready)
  uint16_t DiskRetries;      // BIOS transfers tried again after an error
  uint32_t FailDetail;       // what the failed check saw
  uint32_t PhaseCounts[PHASE_COUNT];
};
static_assert(offsetof(WorkloadBoard, StopFlag) == BOARD_STOP_FLAG);
static_assert(offsetof(WorkloadBoard, FailedCheck) == BOARD_FAILED_CHECK);
static_assert(offsetof(WorkloadBoard, Phase) == BOARD_PHASE);
static_assert(offsetof(WorkloadBoard, InCritHandler) == BOARD_IN_CRIT_HANDLER);
static_assert(offsetof(WorkloadBoard, WantKeys) == BOARD_WANT_KEYS);
static_assert(offsetof(WorkloadBoard, KeyMethod) == BOARD_KEY_METHOD);
static_assert(offsetof(WorkloadBoard, KeysRead) == BOARD_KEYS_READ);
static_assert(offsetof(WorkloadBoard, KeyLog) == BOARD_KEY_LOG);
static_assert(offsetof(WorkloadBoard, Rounds) == BOARD_ROUNDS);
static_assert(offsetof(WorkloadBoard, CritErrors) == BOARD_CRIT_ERRORS);
static_assert(offsetof(WorkloadBoard, FailedFileCalls) == BOARD_FAILED_FILE_CALLS);
static_assert(offsetof(WorkloadBoard, DiskGiveUps) == BOARD_DISK_GIVE_UPS);
static_assert(offsetof(WorkloadBoard, DiskRetries) == BOARD_DISK_RETRIES);
static_assert(offsetof(WorkloadBoard, FailDetail) == BOARD_FAIL_DETAIL);
static_assert(offsetof(WorkloadBoard, PhaseCounts) == BOARD_PHASE_COUNTS);
static_assert(sizeof(WorkloadBoard) == BOARD_SIZE);
#endif

// EDIT.LOG as EDITTEST.COM writes it and the DOSBox test reads it back.
#pragma once
#include <stdint.h>
#include <stddef.h>

inline constexpr uint8_t ProbeRow = 3;
inline constexpr uint8_t ProbeFieldColumn = 11;  // behind the 6-character prompt at column 5
inline constexpr uint8_t ProbeFieldCells = 20;
inline constexpr uint8_t ProbeMaxWaits = 48;

struct [[gnu::packed]] ProbeWait {
  uint8_t CursorColumn, CursorRow;  // 0-based, as the BIOS reports them
  uint16_t CursorShape;             // start line high, end line low
  uint8_t ShiftFlags;               // 0040:0017
  uint8_t Field[ProbeFieldCells];
};
static_assert(sizeof(ProbeWait) == 25);

struct [[gnu::packed]] ProbeLog {
  uint8_t Count;
  ProbeWait Waits[ProbeMaxWaits];
  uint8_t ResultLength;
  uint8_t Result[40];
  uint8_t LastCommand;
};
static_assert(offsetof(ProbeLog, Waits) == 1);
static_assert(sizeof(ProbeLog) == 1 + 25 * ProbeMaxWaits + 42);

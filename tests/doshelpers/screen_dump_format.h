// The file SCRDUMP.COM writes and the DOSBox tests read: this header, then Columns x Rows
// character-attribute pairs as video memory holds them, row by row.
#pragma once
#include <stdint.h>
#include <stddef.h>

struct [[gnu::packed]] ScreenDumpHeader {
  char Magic[4];  // "SCRD"
  uint8_t Columns;
  uint8_t Rows;
  uint8_t CursorColumn;  // 0-based, as the BIOS keeps it
  uint8_t CursorRow;
  uint8_t VideoMode;
  uint8_t Page;
  uint16_t CursorShape;  // start scan line in the high byte, end in the low byte
};
static_assert(sizeof(ScreenDumpHeader) == 12 && offsetof(ScreenDumpHeader, Columns) == 4 &&
              offsetof(ScreenDumpHeader, CursorColumn) == 6 && offsetof(ScreenDumpHeader, VideoMode) == 8 &&
              offsetof(ScreenDumpHeader, CursorShape) == 10);

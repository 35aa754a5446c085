// State and helpers the parts of the text-screen library share. Coordinates here are the
// BIOS's: 0-based, absolute.
#pragma once
// The .S files include this for the declarations of what they name; they see none of it.
#ifndef __ASSEMBLER__
#include <stdint.h>
#include "platform/farptr.h"
#include "screen/screen.h"

// The text window, inclusive. Each corner is a column and row side by side, as the BIOS's
// scroll (10h function 06h) takes them in CX and DX.
struct TextWindow {
  uint8_t Left, Top, Right, Bottom;
};
extern TextWindow Window;
extern uint8_t ActivePage;

inline FarPtr CellAt(uint8_t x, uint8_t y) {
  return MakeFar(VideoSegment, uint16_t((uint16_t(y) * ScreenColumns + x) * 2));
}
inline uint16_t Cell(uint8_t ch, uint8_t attr) { return uint16_t(ch | attr << 8); }

void FillCells(FarPtr at, uint16_t cell, uint16_t count);
void StoreCells(FarPtr at, const uint8_t* chars, uint16_t count, uint8_t attr);
void SetHardwareCursor(uint8_t x, uint8_t y);
uint16_t HardwareCursor();  // low byte column, high byte row
void SetCursorShape(uint16_t shape);
void DetectCursorLines();  // start-up: whether ReadCursorLines can read them

void InstallBreakHandler();
// Interrupt 1Bh (break_entry.S): sets BreakPending while BreakCheck is on.
extern "C" void BreakEntry();
extern "C" volatile bool BreakPending;
#endif

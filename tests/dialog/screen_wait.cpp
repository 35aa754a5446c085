// SCRNWAIT.COM: the foreground program the dialog's scenarios pop up over. It paints every
// cell of the text screen with its own character and attribute, puts the cursor at row 16,
// column 34 (BIOS 15, 33) with scan lines 2 to 5 (hidden, start line 20h, when the command
// tail holds an H), and then waits on interrupt 16h for Esc, so that whatever the pop-up
// leaves behind shows against a screen that differs in every cell.
#include "platform/bios.h"
#include "platform/farptr.h"
#include "platform/intcall.h"
#include "runtime/runtime.h"

namespace {

constexpr uint16_t EscKey = 0x011B;

uint8_t ScreenRows() {
  uint8_t lastRow = PeekB(BiosRowsMinusOne);
  return lastRow ? uint8_t(lastRow + 1) : 25;
}

void Paint() {
  uint16_t columns = PeekW(BiosColumns);
  uint16_t segment = PeekB(BiosVideoMode) == 7 ? 0xB000 : 0xB800;
  uint8_t rows = ScreenRows();
  for (uint16_t y = 0; y < rows; ++y)
    for (uint16_t x = 0; x < columns; ++x) {
      uint8_t ch = uint8_t('!' + (y * 7 + x) % 90);
      uint8_t attr = uint8_t((y + x) % 127 + 1);
      PokeW(MakeFar(segment, uint16_t((y * columns + x) * 2)), uint16_t(ch | attr << 8));
    }
}

bool HideCursorAsked() {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  for (uint8_t i = 0; i < length; ++i)
    if ((PeekB(MakeFar(PrefixSegment, uint16_t(0x81 + i))) & ~0x20) == 'H') return true;
  return false;
}

void PlaceCursor() {
  Regs r{};
  r.ah = 0x01;
  r.cx = HideCursorAsked() ? 0x2205 : 0x0205;
  IntCall(0x10, r);
  r = Regs{};
  r.ah = 0x02;
  r.dx = 0x0F21;
  IntCall(0x10, r);
}

}  // namespace

RUNTIME_PROGRAM_NAME("SCRNWAIT");

void ProgramMain() {
  Paint();
  PlaceCursor();
  while (BiosReadKey() != EscKey) {
  }
}

// Standard output drawn straight into video memory at the cursor, inside the window, in
// TextAttribute. DOS never sees it, so it is fast and leaves no trace in redirected output.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "platform/intcall.h"

volatile bool BreakPending;

namespace {

constexpr uint16_t BellHertz = 800;
constexpr uint16_t BellMs = 200;

void ScrollWindowUp() {
  uint16_t width = uint16_t(WindowRight - WindowLeft + 1);
  for (uint8_t y = WindowTop; y < WindowBottom; ++y)
    FarMove(CellAt(WindowLeft, y), CellAt(WindowLeft, uint8_t(y + 1)), uint16_t(width * 2));
  FillCells(CellAt(WindowLeft, WindowBottom), Cell(' ', TextAttribute), width);
}

// Outside the text modes video memory is not character cells: let the BIOS draw.
void BiosTeletype(const char* s, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) {
    Regs r{};
    r.ah = 0x0E;
    r.al = uint8_t(s[i]);
    r.bh = ActivePage;
    r.bl = TextAttribute;
    IntCall(0x10, r);
  }
}

void Emit(const char* s, uint16_t n);

void TakePendingBreak() {
  if (!BreakPending) return;
  BreakPending = false;
  Emit("^C\r\n", 4);
  Regs r{};
  IntCall(0x23, r);
}

void Emit(const char* s, uint16_t n) {
  TakePendingBreak();
  if (!InTextMode) {
    BiosTeletype(s, n);
    return;
  }
  uint16_t cursor = HardwareCursor();
  uint8_t x = uint8_t(cursor), y = uint8_t(cursor >> 8);
  for (uint16_t i = 0; i < n; ++i) {
    bool newLine = false;
    switch (uint8_t c = uint8_t(s[i])) {
      case '\r': x = WindowLeft; break;
      case '\n': newLine = true; break;
      case '\b':
        if (x > WindowLeft) --x;
        break;
      case '\a': Tone(BellHertz, BellMs); break;
      default:
        PokeW(CellAt(x, y), Cell(c, TextAttribute));
        if (x < WindowRight) {
          ++x;
        } else {
          x = WindowLeft;
          newLine = true;
        }
    }
    if (newLine) {
      if (y < WindowBottom)
        ++y;
      else
        ScrollWindowUp();
    }
  }
  SetHardwareCursor(x, y);
}

}  // namespace

void WriteChar(char c) { Emit(&c, 1); }
void WriteStr(const uint8_t* s) { Emit(reinterpret_cast<const char*>(s + 1), s[0]); }
void WriteCStr(const char* s) {
  uint16_t n = 0;
  while (s[n] != 0) ++n;
  Emit(s, n);
}
void WriteLn() { Emit("\r\n", 2); }

// Standard output drawn straight into video memory at the cursor, inside the window, in
// TextAttribute. DOS never sees it, so it is fast and leaves no trace in redirected output.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "platform/intcall.h"

volatile bool BreakPending;

namespace {

constexpr uint16_t BellHertz = 800;
constexpr uint16_t BellMs = 200;

// The BIOS calls below take the registers they are given and keep the others: one set, zero
// at first, serves all of one output's calls.

// The BIOS's scroll (10h function 06h) moves the window's rows of the active page, the page
// VideoSegment shows, and blanks its last row in the attribute given.
void ScrollWindowUp(Regs& r) {
  r.ax = 0x0601;
  r.bh = TextAttribute;
  r.cx = uint16_t(Window.Left | Window.Top << 8);
  r.dx = uint16_t(Window.Right | Window.Bottom << 8);
  IntCall(0x10, r);
}

void Emit(const char* s, uint16_t n);

void TakePendingBreak(Regs& r) {
  if (!BreakPending) return;
  BreakPending = false;
  Emit("^C\r\n", 4);
  IntCall(0x23, r);
}

void Emit(const char* s, uint16_t n) {
  Regs r{};
  TakePendingBreak(r);
  uint16_t cursor = HardwareCursor();
  uint8_t x = uint8_t(cursor), y = uint8_t(cursor >> 8);
  for (; n != 0; --n) {
    const uint8_t c = uint8_t(*s++);
    // Outside the text modes video memory is not character cells: the BIOS draws, and moves
    // the cursor itself.
    if (!InTextMode) {
      r.ah = 0x0E;
      r.al = c;
      r.bh = ActivePage;
      r.bl = TextAttribute;
      IntCall(0x10, r);
      continue;
    }
    if (c == '\r') {
      x = Window.Left;
      continue;
    }
    if (c == '\b') {
      if (x > Window.Left) --x;
      continue;
    }
    if (c == '\a') {
      Tone(BellHertz, BellMs);
      continue;
    }
    if (c != '\n') {
      PokeW(CellAt(x, y), Cell(c, TextAttribute));
      if (x < Window.Right) {
        ++x;
        continue;
      }
      x = Window.Left;
    }
    if (y < Window.Bottom)
      ++y;
    else
      ScrollWindowUp(r);
  }
  if (InTextMode) SetHardwareCursor(x, y);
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

// Video detection, the text window and the library's start-up.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "platform/bios.h"
#include "platform/intcall.h"
#include "runtime/startup_table.h"
#include "platform/startup.h"

uint8_t VideoMode;
uint16_t ScreenColumns;
uint8_t ScreenRows;
bool InTextMode;
uint16_t VideoSegment;
uint8_t TextAttribute;
bool BreakCheck;

TextWindow Window;
uint8_t ActivePage;

void RedetectVideo() {
  Regs r{};
  r.ah = 0x0F;
  IntCall(0x10, r);
  const uint8_t mode = r.al & 0x7F;
  const uint8_t columns = r.ah;
  uint8_t lastRow = PeekB(BiosRowsMinusOne);
  if (lastRow == 0) lastRow = 24;
  VideoMode = mode;
  ScreenColumns = columns;
  ActivePage = r.bh;
  ScreenRows = uint8_t(lastRow + 1);
  uint16_t segment = MonoTextSegment;
  bool text = true;
  if (mode != 7) {
    segment = uint16_t(ColourTextSegment + PeekW(BiosPageStart) / 16);
    text = mode <= 3;
  }
  VideoSegment = segment;
  InTextMode = text;
  Window = TextWindow{0, 0, uint8_t(columns - 1), lastRow};
}

// After the usage monitor and before everything that writes to the screen or reads keys.
STARTUP_ENTRY(20, ScreenInit);

STARTUP_CODE void ScreenInit() {
  RedetectVideo();
  Regs r{};
  r.ah = 0x08;
  r.bh = ActivePage;
  IntCall(0x10, r);
  // In a graphics mode the BIOS has no attribute to give; text still has to be visible.
  TextAttribute = InTextMode ? (r.ah & 0x7F) : 0x07;
  BreakCheck = true;
  DetectCursorLines();
  InstallBreakHandler();
}

void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > ScreenColumns || y2 > ScreenRows) return;
  Window.Left = uint8_t(x1 - 1);
  Window.Top = uint8_t(y1 - 1);
  Window.Right = uint8_t(x2 - 1);
  Window.Bottom = uint8_t(y2 - 1);
  SetHardwareCursor(Window.Left, Window.Top);
}

void SetHighIntensity() { TextAttribute |= 0x08; }
void SetLowIntensity() { TextAttribute &= 0x77; }

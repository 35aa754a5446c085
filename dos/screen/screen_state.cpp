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

uint8_t WindowLeft, WindowTop, WindowRight, WindowBottom;
uint8_t ActivePage;

void RedetectVideo() {
  Regs r{};
  r.ah = 0x0F;
  IntCall(0x10, r);
  VideoMode = r.al & 0x7F;
  ScreenColumns = r.ah;
  ActivePage = r.bh;
  uint8_t lastRow = PeekB(BiosRowsMinusOne);
  ScreenRows = lastRow != 0 ? uint8_t(lastRow + 1) : 25;
  InTextMode = VideoMode <= 3 || VideoMode == 7;
  VideoSegment = VideoMode == 7 ? MonoTextSegment : uint16_t(ColourTextSegment + PeekW(BiosPageStart) / 16);
  WindowLeft = 0;
  WindowTop = 0;
  WindowRight = uint8_t(ScreenColumns - 1);
  WindowBottom = uint8_t(ScreenRows - 1);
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
  WindowLeft = uint8_t(x1 - 1);
  WindowTop = uint8_t(y1 - 1);
  WindowRight = uint8_t(x2 - 1);
  WindowBottom = uint8_t(y2 - 1);
  SetHardwareCursor(WindowLeft, WindowTop);
}

void SetHighIntensity() { TextAttribute |= 0x08; }
void SetLowIntensity() { TextAttribute &= 0x77; }

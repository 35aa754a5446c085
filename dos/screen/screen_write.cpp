// Writes into video memory that leave the cursor alone: texts, frames, blank windows and the
// save and restore of screen rectangles.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "runtime/runtime.h"

void FillCells(FarPtr at, uint16_t cell, uint16_t count) {
  uint32_t di = at.Offset, n = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %3, %%es\n\t"
      "rep stosw\n\t"
      "popw %%es"
      : "+D"(di), "+c"(n)
      : "a"(cell), "r"(at.Segment)
      : "memory");
}

// One load of ES for a whole run of cells: the line editor redraws its field on every key.
void StoreCells(FarPtr at, const uint8_t* chars, uint16_t count, uint8_t attr) {
  if (count == 0) return;
  uint32_t di = at.Offset, si = uint32_t(uintptr_t(chars)), n = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %3, %%es\n\t"
      "movb %4, %%ah\n"
      "1:\tlodsb\n\t"
      "stosw\n\t"
      "loop 1b\n\t"
      "popw %%es"
      : "+D"(di), "+S"(si), "+c"(n)
      : "r"(at.Segment), "q"(attr)
      : "eax", "memory");
}

void ClearWindow() {
  uint16_t width = uint16_t(Window.Right - Window.Left + 1);
  for (uint8_t y = Window.Top; y <= Window.Bottom; ++y)
    FillCells(CellAt(Window.Left, y), Cell(' ', TextAttribute), width);
  SetHardwareCursor(Window.Left, Window.Top);
}

namespace {

// At most `limit` of the text's characters from the cell `at` on.
void StoreText(const uint8_t* s, FarPtr at, uint8_t attr, uint16_t limit) {
  StoreCells(at, s + 1, s[0] < limit ? s[0] : limit, attr);
}

// The black-and-white modes show colours as shades that can be unreadable: keep blink and
// intensity, make any coloured background reverse video and everything else normal.
uint8_t MonoAttribute(uint8_t attr) {
  if (VideoMode != 0 && VideoMode != 2 && VideoMode != 7) return attr;
  return uint8_t(((attr & 0x70) ? 0x70 : 0x07) | (attr & 0x88));
}

uint16_t RectBytes(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  return uint16_t((x2 - x1 + 1) * (y2 - y1 + 1) * 2);
}

// A saved rectangle is its rows back to back in the buffer.
void MoveRectRows(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, FarPtr buffer, bool toScreen) {
  uint16_t rowBytes = uint16_t((x2 - x1 + 1) * 2);
  for (uint8_t y = uint8_t(y1 - 1); y < y2; ++y, buffer = FarAdd(buffer, rowBytes)) {
    FarPtr cells = CellAt(uint8_t(x1 - 1), y);
    FarMove(toScreen ? cells : buffer, toScreen ? buffer : cells, rowBytes);
  }
}

}  // namespace

// Cells run on from the end of one row into the next, as video memory does; nothing is
// written past the last cell of the screen.
void WriteAt(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr) {
  uint16_t cells = uint16_t(ScreenColumns * ScreenRows);
  uint16_t first = uint16_t((y - 1) * ScreenColumns + (x - 1));
  if (x < 1 || y < 1 || first >= cells) return;
  StoreText(s, MakeFar(VideoSegment, uint16_t(first * 2)), attr, uint16_t(cells - first));
}

// Clipped at the window's right edge: a window write never reaches outside the window.
void WriteAtInWindow(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr) {
  unsigned ax = Window.Left + x - 1u, ay = Window.Top + y - 1u;
  if (x < 1 || y < 1 || ax > Window.Right || ay > Window.Bottom) return;
  StoreText(s, CellAt(uint8_t(ax), uint8_t(ay)), MonoAttribute(attr), uint16_t(Window.Right - ax + 1));
}

namespace {
// Left edge, fill and right edge of the top row, the rows between and the bottom row; the
// rows between keep what is inside the frame.
constexpr uint8_t FrameChars[3][3] = {{0xD5, 0xCD, 0xB8}, {0xB3, 0, 0xB3}, {0xD4, 0xCD, 0xBE}};
}  // namespace

void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameAttr, uint8_t headerAttr,
                   const uint8_t* header) {
  if (x2 <= x1 || y2 <= y1) return;  // a frame needs two columns and two rows
  uint8_t left = uint8_t(x1 - 1), top = uint8_t(y1 - 1), bottom = uint8_t(y2 - 1);
  uint16_t inner = uint16_t(x2 - x1 - 1);
  for (uint8_t y = top; y <= bottom; ++y) {
    const uint8_t* row = FrameChars[y == top ? 0 : y == bottom ? 2 : 1];
    FarPtr at = CellAt(left, y);
    PokeW(at, Cell(row[0], frameAttr));
    if (row[1]) FillCells(FarAdd(at, 2), Cell(row[1], frameAttr), inner);
    PokeW(FarAdd(at, uint16_t((inner + 1) * 2)), Cell(row[2], frameAttr));
  }
  uint16_t width = uint16_t(x2 - x1 + 1);
  uint16_t length = header[0] < inner ? header[0] : inner;
  uint8_t hx = uint8_t(left + uint16_t(width - length) / 2);
  StoreCells(CellAt(hx, top), header + 1, length, headerAttr);
}

bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr* buffer) {
  if (allocate) {
    FarPtr block = HeapAlloc(RectBytes(x1, y1, x2, y2));
    if (IsNil(block)) return false;
    *buffer = block;
  }
  MoveRectRows(x1, y1, x2, y2, *buffer, false);
  return true;
}

void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool dispose, FarPtr* buffer) {
  if (IsNil(*buffer)) return;
  MoveRectRows(x1, y1, x2, y2, *buffer, true);
  if (dispose) {
    HeapFree(*buffer, RectBytes(x1, y1, x2, y2));
    *buffer = NilPtr;
  }
}

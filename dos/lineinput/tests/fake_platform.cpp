#include "lineinput/tests/fake_platform.h"

#include <deque>

#include "platform/bios.h"
#include "platform/host/host_memory.h"
#include "platform/machine.h"
#include "screen/screen.h"

uint8_t VideoMode = 3;
uint16_t ScreenColumns = fake::Columns;
uint8_t ScreenRows = fake::Rows;
bool InTextMode = true;
uint16_t VideoSegment = 0xB800;
uint8_t TextAttribute = 0x07;
bool BreakCheck = true;

namespace fake {
Screen screen;

namespace {
std::deque<uint16_t> keys;
std::function<void()> observer;

void Store(int x, int y, const uint8_t* s, uint8_t attr) {
  // Like video memory: a run that passes the row's end goes on in the next row.
  int at = (y - 1) * Columns + (x - 1);
  for (int i = 0; i < s[0]; ++i, ++at) {
    if (at < 0 || at >= Rows * Columns) {
      ++screen.WritesOffScreen;
      continue;
    }
    screen.Cells[at / Columns][at % Columns] = Cell{s[1 + i], attr};
  }
}
}  // namespace

void Reset(uint8_t shiftFlags) {
  ResetHostMemory();
  PokeB(BiosShiftFlags, shiftFlags);
  for (auto& row : screen.Cells)
    for (auto& c : row) c = Cell{' ', 0x07};
  screen.CursorX = screen.CursorY = 1;
  screen.Shape = ShapeNormal;
  screen.WinX1 = screen.WinY1 = 1;
  screen.WinX2 = Columns;
  screen.WinY2 = Rows;
  screen.InterruptsEnabled = true;
  screen.WritesOffScreen = 0;
  BreakCheck = true;
  keys.clear();
  observer = nullptr;
}

void ClearKeys() { keys.clear(); }
void QueueKeys(const std::vector<uint16_t>& k) { keys.insert(keys.end(), k.begin(), k.end()); }
size_t KeysLeft() { return keys.size(); }
void OnKeyRead(std::function<void()> o) { observer = std::move(o); }

uint16_t ScriptedKey() {
  if (keys.empty()) throw KeysExhausted{};
  if (observer) observer();
  uint16_t k = keys.front();
  keys.pop_front();
  return k;
}

std::string Text(int y, int x, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(screen.Cells[y - 1][x - 1 + i].Char);
  return s;
}

std::vector<uint8_t> Attrs(int y, int x, int n) {
  std::vector<uint8_t> a;
  for (int i = 0; i < n; ++i) a.push_back(screen.Cells[y - 1][x - 1 + i].Attr);
  return a;
}

uint8_t ShiftFlags() { return PeekB(BiosShiftFlags); }
}  // namespace fake

namespace key {
std::vector<uint16_t> Typed(const std::string& s) {
  std::vector<uint16_t> k;
  for (unsigned char c : s) k.push_back(Ch(c));
  return k;
}
}  // namespace key

using fake::screen;

void WriteAt(const uint8_t* s, uint8_t y, uint8_t x, uint8_t attr) { fake::Store(x, y, s, attr); }
void WriteAtInWindow(const uint8_t* s, uint8_t y, uint8_t x, uint8_t attr) {
  fake::Store(screen.WinX1 + x - 1, screen.WinY1 + y - 1, s, attr);
}
void MoveCursor(uint8_t x, uint8_t y) {
  int ax = screen.WinX1 + x - 1, ay = screen.WinY1 + y - 1;
  if (x < 1 || y < 1 || ax > screen.WinX2 || ay > screen.WinY2) return;
  screen.CursorX = ax;
  screen.CursorY = ay;
}
void MoveCursorAbs(uint8_t x, uint8_t y) {
  screen.CursorX = x;
  screen.CursorY = y;
}
void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 > x2 || y1 > y2 || x2 > fake::Columns || y2 > fake::Rows || x1 < 1 || y1 < 1) return;
  screen.WinX1 = x1;
  screen.WinY1 = y1;
  screen.WinX2 = x2;
  screen.WinY2 = y2;
  MoveCursor(1, 1);
}
void ReadCursorState(uint16_t* position, uint16_t* shape) {
  *position = uint16_t(screen.CursorX | screen.CursorY << 8);
  *shape = screen.Shape;
}
void PutCursorState(uint16_t position, uint16_t shape) {
  screen.Shape = shape;
  screen.CursorX = position & 0xFF;
  screen.CursorY = position >> 8;
}
void CursorNormal() { screen.Shape = fake::ShapeNormal; }
void CursorTall() { screen.Shape = fake::ShapeTall; }
void CursorBlock() { screen.Shape = fake::ShapeBlock; }
void CursorHidden() { screen.Shape = fake::ShapeHidden; }
uint16_t ReadKeyWord() { return fake::ScriptedKey(); }

uint16_t SaveFlagsAndDisable() {
  uint16_t flags = screen.InterruptsEnabled ? 0x0202 : 0x0002;
  screen.InterruptsEnabled = false;
  return flags;
}
void RestoreFlags(uint16_t flags) { screen.InterruptsEnabled = flags & 0x0200; }

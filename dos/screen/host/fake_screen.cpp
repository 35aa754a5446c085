#include "screen/host/fake_screen.h"

#include <map>

#include "screen/screen.h"

uint8_t VideoMode;
uint16_t ScreenColumns;
uint8_t ScreenRows;
bool InTextMode;
uint16_t VideoSegment;
uint8_t TextAttribute;
bool BreakCheck = true;

namespace fake {
Screen TheScreen;
std::vector<Tone> Tones;
uint16_t HeapFreeBytes;
uint16_t HeapInUse;
int RestoreWithoutBuffer;

namespace {
uint8_t DetectedMode;
uint16_t DetectedColumns;
std::map<uint16_t, std::vector<uint16_t>> buffers;  // by segment
uint16_t nextSegment;
bool toneOn;

// `at` counts cells from 0 across the whole screen. The check uses the rows and columns of the
// last reset, not the array's full size, so a write below row 25 of a 25-row screen is counted
// instead of stored.
void Put(int at, uint8_t ch, uint8_t attr) {
  if (at < 0 || at >= TheScreen.Rows * DetectedColumns) {
    ++TheScreen.WritesOffScreen;
    return;
  }
  TheScreen.Cells[at / DetectedColumns][at % DetectedColumns] = uint16_t(ch | attr << 8);
}

void Store(int x, int y, const uint8_t* s, uint8_t attr) {
  // A length-prefixed text of 4 at column 79 of row 1 on 80 columns starts at index 78; its last
  // two characters, 80 and 81, land in columns 1 and 2 of row 2.
  const int at = (y - 1) * DetectedColumns + (x - 1);
  for (int i = 0; i < s[0]; ++i) Put(at + i, s[1 + i], attr);
}

void PutAt(int x, int y, uint8_t ch, uint8_t attr) { Put((y - 1) * DetectedColumns + x - 1, ch, attr); }

// The library's choice of shape: by the character cell of the mode and row count.
uint16_t ShapeFor(uint16_t mono, uint16_t colour, uint16_t manyRows) {
  if (VideoMode == 7) return mono;
  return ScreenRows == 43 || ScreenRows == 50 ? manyRows : colour;
}
}  // namespace

void ResetScreen(uint8_t mode, uint16_t columns, uint8_t rows) {
  TheScreen = Screen{};
  TheScreen.Rows = rows;
  for (auto& row : TheScreen.Cells)
    for (auto& c : row) c = 0x0720;
  TheScreen.WinX2 = columns;
  TheScreen.WinY2 = rows;
  DetectedMode = mode;
  DetectedColumns = columns;
  // Reads the detected mode and columns and TheScreen.Rows, so all three must be set before this
  // call.
  RedetectVideo();
  TextAttribute = 0x07;
  BreakCheck = true;
  Tones.clear();
  toneOn = false;
  HeapFreeBytes = 6144;
  HeapInUse = 0;
  RestoreWithoutBuffer = 0;
  buffers.clear();
  nextSegment = 0x2000;
}

// Characters run from 33 to 122 and attributes from 1 to 127. The top left cell gets 33 with
// attribute 1, its right neighbour 34 with 2, and the cell below it 40 with 2.
void FillWithPattern() {
  for (int y = 0; y < MaxRows; ++y)
    for (int x = 0; x < MaxColumns; ++x)
      TheScreen.Cells[y][x] = uint16_t(((y * 7 + x) % 90 + 33) | ((y + x) % 127 + 1) << 8);
}

std::string Text(const Screen& s, int x, int y, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += char(s.Cells[y - 1][x - 1 + i] & 0xFF);
  return t;
}

std::vector<uint8_t> Attrs(const Screen& s, int x, int y, int n) {
  std::vector<uint8_t> a;
  for (int i = 0; i < n; ++i) a.push_back(uint8_t(s.Cells[y - 1][x - 1 + i] >> 8));
  return a;
}
}  // namespace fake

using fake::TheScreen;

void RedetectVideo() {
  VideoMode = fake::DetectedMode;
  ScreenColumns = fake::DetectedColumns;
  ScreenRows = TheScreen.Rows;
  InTextMode = VideoMode <= 3 || VideoMode == 7;
  VideoSegment = VideoMode == 7 ? 0xB000 : 0xB800;
  TheScreen.WinX1 = 1;
  TheScreen.WinY1 = 1;
  TheScreen.WinX2 = ScreenColumns;
  TheScreen.WinY2 = TheScreen.Rows;
}

// A refused window leaves both the old window and the cursor as they were; an accepted one homes
// the cursor.
void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 > x2 || y1 > y2 || x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > TheScreen.Rows) return;
  TheScreen.WinX1 = x1;
  TheScreen.WinY1 = y1;
  TheScreen.WinX2 = x2;
  TheScreen.WinY2 = y2;
  MoveCursor(1, 1);
}

void ClearWindow() {
  for (int y = TheScreen.WinY1; y <= TheScreen.WinY2; ++y)
    for (int x = TheScreen.WinX1; x <= TheScreen.WinX2; ++x) fake::PutAt(x, y, ' ', TextAttribute);
  MoveCursor(1, 1);
}

void MoveCursor(uint8_t x, uint8_t y) {
  int ax = TheScreen.WinX1 + x - 1, ay = TheScreen.WinY1 + y - 1;
  if (x < 1 || y < 1 || ax > TheScreen.WinX2 || ay > TheScreen.WinY2) return;
  TheScreen.CursorX = ax;
  TheScreen.CursorY = ay;
}

void MoveCursorAbs(uint8_t x, uint8_t y) {
  TheScreen.CursorX = x;
  TheScreen.CursorY = y;
}

void WriteAt(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr) { fake::Store(x, y, s, attr); }
void WriteAtInWindow(const uint8_t* s, uint8_t x, uint8_t y, uint8_t attr) {
  fake::Store(TheScreen.WinX1 + x - 1, TheScreen.WinY1 + y - 1, s, attr);
}

void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameAttr, uint8_t headerAttr,
                   const uint8_t* header) {
  using fake::PutAt;
  for (int x = x1 + 1; x < x2; ++x) {
    PutAt(x, y1, 0xCD, frameAttr);
    PutAt(x, y2, 0xCD, frameAttr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutAt(x1, y, 0xB3, frameAttr);
    PutAt(x2, y, 0xB3, frameAttr);
  }
  PutAt(x1, y1, 0xD5, frameAttr);
  PutAt(x2, y1, 0xB8, frameAttr);
  PutAt(x2, y2, 0xBE, frameAttr);
  PutAt(x1, y2, 0xD4, frameAttr);
  const int width = x2 - x1 + 1;
  const int shown = header[0] < width - 2 ? header[0] : width - 2;
  const int at = x1 + (width - shown) / 2;
  for (int i = 0; i < shown; ++i) PutAt(at + i, y1, header[1 + i], headerAttr);
}

bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr* buffer) {
  const uint16_t bytes = uint16_t((x2 - x1 + 1) * (y2 - y1 + 1) * 2);
  if (allocate) {
    // After a reset, one full 80 by 25 save takes 4000 of the 6144 bytes; a second finds 2144 left
    // and fails, with `buffer` untouched.
    if (bytes > fake::HeapFreeBytes - fake::HeapInUse) return false;
    fake::HeapInUse = uint16_t(fake::HeapInUse + bytes);
    *buffer = MakeFar(fake::nextSegment, 0);
    // The segment is only a key into the map, so each new buffer needs a different one.
    fake::nextSegment = uint16_t(fake::nextSegment + 0x100);
  }
  std::vector<uint16_t>& b = fake::buffers[buffer->Segment];
  b.clear();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) b.push_back(TheScreen.Cells[y - 1][x - 1]);
  return true;
}

void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool dispose, FarPtr* buffer) {
  auto it = fake::buffers.find(buffer->Segment);
  if (IsNil(*buffer) || it == fake::buffers.end()) {
    ++fake::RestoreWithoutBuffer;
    return;
  }
  // Cells come back in the row order in which they were saved, so the rectangle must have the same
  // dimensions as at the save.
  size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) TheScreen.Cells[y - 1][x - 1] = it->second[i++];
  if (dispose) {
    // Must come before the erase, which invalidates `it`; the size is in cells of two bytes.
    fake::HeapInUse = uint16_t(fake::HeapInUse - it->second.size() * 2);
    fake::buffers.erase(it);
    *buffer = NilPtr;
  }
}

void ReadCursorState(uint16_t* position, uint16_t* shape) {
  *position = uint16_t(TheScreen.CursorX | TheScreen.CursorY << 8);
  *shape = TheScreen.Shape;
}

void PutCursorState(uint16_t position, uint16_t shape) {
  TheScreen.Shape = shape;
  TheScreen.CursorX = position & 0xFF;
  TheScreen.CursorY = position >> 8;
}

// No CRTC to read: the shape word is all there is, as on an adapter older than the VGA.
void CursorLines(uint8_t*, bool) {}

void CursorNormal() { TheScreen.Shape = fake::ShapeFor(0x0B0C, 0x0607, 0x0507); }
void CursorTall() { TheScreen.Shape = fake::ShapeFor(0x090C, 0x0507, 0x0307); }
void CursorBlock() { TheScreen.Shape = fake::ShapeFor(0x000C, 0x0007, 0x0007); }
void CursorHidden() { TheScreen.Shape = fake::ShapeHidden; }

void StartTone(uint16_t hertz) {
  fake::Tones.push_back(fake::Tone{hertz, 0});
  fake::toneOn = true;
}
void WaitMs(uint16_t ms) {
  if (fake::toneOn) fake::Tones.back().Ms += ms;
}
void StopTone() { fake::toneOn = false; }
void Tone(uint16_t hertz, uint16_t ms) {
  StartTone(hertz);
  WaitMs(ms);
  StopTone();
}

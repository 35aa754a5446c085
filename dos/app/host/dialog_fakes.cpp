#include "app/host/dialog_fakes.h"

#include <string.h>
#include <map>

#include "lineinput/line_editor.h"
#include "lineinput/yes_no.h"
#include "platform/bios.h"
#include "screen/screen.h"

namespace fake {
Screen TheScreen;
std::vector<Tone> Tones;
uint16_t HeapFreeBytes;
uint16_t HeapInUse;
int RestoreWithoutBuffer;
std::deque<EditStep> EditScript;
std::deque<bool> AnswerScript;
std::vector<EditCall> EditCalls;
std::vector<AskCall> AskCalls;

namespace {
uint8_t DetectedMode;
uint16_t DetectedColumns;
std::map<uint16_t, std::vector<uint16_t>> blocks;  // by segment
uint16_t nextSegment = 0x2000;
bool toneOn;

void Put(int x, int y, uint8_t ch, uint8_t attr) {
  if (x < 1 || y < 1 || x > DetectedColumns || y > TheScreen.Rows) {
    TheScreen.WroteOutsideScreen = true;
    return;
  }
  TheScreen.Cells[y - 1][x - 1] = uint16_t(ch | attr << 8);
}

void Write(const std::string& s, int y, int x, uint8_t attr) {
  for (size_t i = 0; i < s.size(); ++i) Put(x + int(i), y, uint8_t(s[i]), attr);
}

std::string Str(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
}  // namespace

void Reset(uint8_t mode, uint16_t columns, uint8_t rows) {
  TheScreen = Screen{};
  TheScreen.Rows = rows;
  for (int y = 0; y < MaxRows; ++y)
    for (int x = 0; x < MaxColumns; ++x)
      TheScreen.Cells[y][x] = uint16_t(((y * 7 + x) % 90 + 33) | ((y + x) % 127 + 1) << 8);
  TheScreen.CursorPos = 0x0C21;
  TheScreen.CursorShape = 0x0507;
  DetectedMode = mode;
  DetectedColumns = columns;
  VideoMode = 0x55;  // stale until RedetectVideo
  ScreenColumns = 0;
  InTextMode = false;
  Tones.clear();
  HeapFreeBytes = 6144;
  HeapInUse = 0;
  RestoreWithoutBuffer = 0;
  blocks.clear();
  EditScript.clear();
  AnswerScript.clear();
  EditCalls.clear();
  AskCalls.clear();
  toneOn = false;
}

std::string RowText(const Screen& s, int row, int x1, int x2) {
  std::string t;
  for (int x = x1; x <= x2; ++x) t += char(s.Cells[row - 1][x - 1] & 0xFF);
  return t;
}

std::vector<uint8_t> RowAttrs(const Screen& s, int row, int x1, int x2) {
  std::vector<uint8_t> a;
  for (int x = x1; x <= x2; ++x) a.push_back(uint8_t(s.Cells[row - 1][x - 1] >> 8));
  return a;
}

}  // namespace fake

using namespace fake;

// The screen library's variables and operations, as far as the dialog uses them.
uint8_t VideoMode;
uint16_t ScreenColumns;
uint8_t ScreenRows;
bool InTextMode;
uint16_t VideoSegment;
uint8_t TextAttribute;
bool BreakCheck = true;

void RedetectVideo() {
  VideoMode = DetectedMode;
  ScreenColumns = DetectedColumns;
  ScreenRows = TheScreen.Rows;
  InTextMode = DetectedMode <= 3 || DetectedMode == 7;
  TheScreen.WinX1 = 1;
  TheScreen.WinY1 = 1;
  TheScreen.WinX2 = uint8_t(DetectedColumns);
  TheScreen.WinY2 = TheScreen.Rows;
}

void SetTextWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 > x2 || y1 > y2 || x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > TheScreen.Rows) return;
  TheScreen.WinX1 = x1;
  TheScreen.WinY1 = y1;
  TheScreen.WinX2 = x2;
  TheScreen.WinY2 = y2;
  TheScreen.CursorPos = uint16_t(x1 | y1 << 8);
}

void ClearWindow() {
  for (int y = TheScreen.WinY1; y <= TheScreen.WinY2; ++y)
    for (int x = TheScreen.WinX1; x <= TheScreen.WinX2; ++x) Put(x, y, ' ', TextAttribute);
  TheScreen.CursorPos = uint16_t(TheScreen.WinX1 | TheScreen.WinY1 << 8);
}

void MoveCursor(uint8_t x, uint8_t y) {
  int ax = TheScreen.WinX1 + x - 1, ay = TheScreen.WinY1 + y - 1;
  if (x < 1 || y < 1 || ax > TheScreen.WinX2 || ay > TheScreen.WinY2) return;
  TheScreen.CursorPos = uint16_t(ax | ay << 8);
}

void WriteAt(const uint8_t* s, uint8_t y, uint8_t x, uint8_t attr) { Write(Str(s), y, x, attr); }

void DrawFramedBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t frameAttr,
                   uint8_t headerAttr, const uint8_t* header) {
  for (int x = x1 + 1; x < x2; ++x) {
    Put(x, y1, 0xCD, frameAttr);
    Put(x, y2, 0xCD, frameAttr);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(x1, y, 0xB3, frameAttr);
    Put(x2, y, 0xB3, frameAttr);
  }
  Put(x1, y1, 0xD5, frameAttr);
  Put(x2, y1, 0xB8, frameAttr);
  Put(x2, y2, 0xBE, frameAttr);
  Put(x1, y2, 0xD4, frameAttr);
  int width = x2 - x1 + 1;
  std::string h = Str(header).substr(0, size_t(width - 2));
  Write(h, y1, x1 + (width - int(h.size())) / 2, headerAttr);
}

bool SaveScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool allocate, FarPtr* buffer) {
  uint16_t bytes = uint16_t((x2 - x1 + 1) * (y2 - y1 + 1) * 2);
  if (allocate) {
    if (bytes > HeapFreeBytes - HeapInUse) return false;
    HeapInUse = uint16_t(HeapInUse + bytes);
    *buffer = FarPtr{0, nextSegment};
    nextSegment = uint16_t(nextSegment + 0x100);
  }
  std::vector<uint16_t>& b = blocks[buffer->Segment];
  b.clear();
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) b.push_back(TheScreen.Cells[y - 1][x - 1]);
  return true;
}

void RestoreScreenRect(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, bool dispose, FarPtr* buffer) {
  auto it = blocks.find(buffer->Segment);
  if (IsNil(*buffer) || it == blocks.end()) {
    ++RestoreWithoutBuffer;
    return;
  }
  size_t i = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) TheScreen.Cells[y - 1][x - 1] = it->second[i++];
  if (dispose) {
    HeapInUse = uint16_t(HeapInUse - it->second.size() * 2);
    blocks.erase(it);
    *buffer = NilPtr;
  }
}

void ReadCursorState(uint16_t* position, uint16_t* shape) {
  *position = TheScreen.CursorPos;
  *shape = TheScreen.CursorShape;
}

void PutCursorState(uint16_t position, uint16_t shape) {
  TheScreen.CursorShape = shape;
  TheScreen.CursorPos = position;
}

bool BiosInsertOn() { return TheScreen.BiosInsert; }
void PutBiosInsert(bool on) { TheScreen.BiosInsert = on; }

void CursorNormal() { TheScreen.CursorShape = VideoMode == 7 ? 0x0B0C : TheScreen.Rows > 25 ? 0x0507 : 0x0607; }
void CursorHidden() { TheScreen.CursorShape = uint16_t(0x2000 | (TheScreen.CursorShape & 0xFF)); }

void StartTone(uint16_t hertz) {
  Tones.push_back(Tone{hertz, 0});
  toneOn = true;
}
void WaitMs(uint16_t ms) {
  if (toneOn) Tones.back().Ms += ms;
}
void StopTone() { toneOn = false; }

// The line editor and the yes/no prompt, following the script.
EditOptionBytes EditOptions{0, 1, 1, 1, 0, 1, 0, 0x07, 1, ' ', 1, 0, 0, 0};

void EditString(const uint8_t* prompt, uint8_t row, uint8_t col, uint8_t maxLen, uint8_t promptAttr,
                uint8_t stringAttr, uint8_t ctrlAttr, bool& escaped, uint8_t* s) {
  EditCalls.push_back(EditCall{Str(prompt), row, col, maxLen, promptAttr, stringAttr, ctrlAttr,
                               EditOptions.FieldWidthLimit, EditOptions.CursorPastEnd,
                               EditOptions.WindowRelative, Str(s)});
  escaped = false;
  // The real editor starts in insert mode and shows it in the BIOS state.
  TheScreen.BiosInsert = true;
  EditStep step = EditScript.empty() ? EditStep{false, Str(s)} : EditScript.front();
  if (!EditScript.empty()) EditScript.pop_front();
  if (step.Cancel) {
    escaped = true;
  } else {
    s[0] = uint8_t(step.Result.size());
    memcpy(s + 1, step.Result.data(), step.Result.size());
  }
  std::string shown = (step.Shown.empty() ? Str(s) : step.Shown).substr(0, EditOptions.FieldWidthLimit);
  shown.resize(EditOptions.FieldWidthLimit, ' ');
  Write(shown, TheScreen.WinY1 + row - 1, TheScreen.WinX1 + col - 1, stringAttr);
}

bool AskYesNo(const uint8_t* prompt, uint8_t row, uint8_t col, uint8_t attr, uint8_t deflt) {
  // As the real prompt draws it: the question, the default in brackets, the waiting space.
  Write(Str(prompt) + " [" + char(deflt) + "]  ", TheScreen.WinY1 + row - 1,
        TheScreen.WinX1 + col - 1, attr);
  AskCalls.push_back(AskCall{Str(prompt), row, col, attr, deflt, TheScreen});
  bool answer = !AnswerScript.empty() && AnswerScript.front();
  if (!AnswerScript.empty()) AnswerScript.pop_front();
  return answer;
}

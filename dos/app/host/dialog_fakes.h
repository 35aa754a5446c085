// Host stand-ins for what the counting dialog calls: a text screen that keeps cells, cursor,
// window and tones the way the screen library's contract describes them, a heap with a
// settable size, and a line editor and yes/no prompt that follow a script.
#pragma once
#include <stdint.h>
#include <deque>
#include <string>
#include <vector>

namespace fake {

inline constexpr int MaxRows = 50;
inline constexpr int MaxColumns = 80;

struct Screen {
  uint16_t Cells[MaxRows][MaxColumns];  // character in the low byte, attribute in the high
  uint8_t Rows = 25;
  uint16_t CursorPos = 0;    // low byte X, high byte Y, from 1
  uint16_t CursorShape = 0x0607;
  uint8_t WinX1 = 1, WinY1 = 1, WinX2 = 80, WinY2 = 25;
  bool WroteOutsideScreen = false;
  bool BiosInsert = false;  // bit 7 of 0040:0017
};

struct Tone {
  uint16_t Hertz;
  uint32_t Ms;
};

struct EditCall {
  std::string Prompt;
  uint8_t Row, Col, MaxLen, PromptAttr, StringAttr, CtrlAttr;
  uint8_t FieldWidthLimit, CursorPastEnd, WindowRelative;
  std::string Start;  // the string offered for editing
};

// What one edit does: Enter with a result (already the editor's trimmed result), or Esc; and
// what the field shows when it ends, if not the result (what was typed, before trimming).
struct EditStep {
  bool Cancel;
  std::string Result;
  std::string Shown = {};
};

struct AskCall {
  std::string Prompt;
  uint8_t Row, Col, Attr, Default;
  Screen At;  // the whole screen while the question waits
};

extern Screen TheScreen;
extern std::vector<Tone> Tones;
extern uint16_t HeapFreeBytes;   // what an allocation may take
extern uint16_t HeapInUse;
extern int RestoreWithoutBuffer; // RestoreScreenRect calls that found no buffer
extern std::deque<EditStep> EditScript;
extern std::deque<bool> AnswerScript;
extern std::vector<EditCall> EditCalls;
extern std::vector<AskCall> AskCalls;

// A video mode as RedetectVideo will find it; the screen is filled with a pattern that
// differs in every cell so that any stray write shows.
void Reset(uint8_t mode, uint16_t columns, uint8_t rows);
// Characters and attributes of one row, columns x1 to x2.
std::string RowText(const Screen& s, int row, int x1 = 1, int x2 = 80);
std::vector<uint8_t> RowAttrs(const Screen& s, int row, int x1 = 1, int x2 = 80);

}  // namespace fake

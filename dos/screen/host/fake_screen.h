// The text-screen library on the host, for the tests of what draws on it: cells, cursor, window,
// the save buffers and the speaker kept in memory the way the library's contract describes
// them. Writes run on like video memory, past a row's end into the next row.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

namespace fake {

inline constexpr int MaxRows = 50;
inline constexpr int MaxColumns = 80;
// The colour modes' cursor shapes on 25 rows.
inline constexpr uint16_t ShapeNormal = 0x0607;
inline constexpr uint16_t ShapeTall = 0x0507;
inline constexpr uint16_t ShapeBlock = 0x0007;
inline constexpr uint16_t ShapeHidden = 0x2000;

struct Screen {
  uint16_t Cells[MaxRows][MaxColumns];  // character in the low byte, attribute in the high
  uint8_t Rows = 25;
  int CursorX = 1, CursorY = 1;  // absolute, from 1
  uint16_t Shape = ShapeNormal;
  int WinX1 = 1, WinY1 = 1, WinX2 = 80, WinY2 = 25;
  int WritesOffScreen = 0;  // cells that fell outside the screen (video memory no one sees)
};

struct Tone {
  uint16_t Hertz;
  uint32_t Ms;
};

extern Screen TheScreen;
extern std::vector<Tone> Tones;
extern uint16_t HeapFreeBytes;  // what a save buffer may take
extern uint16_t HeapInUse;
extern int RestoreWithoutBuffer;  // RestoreScreenRect calls that found no buffer

// A screen of `rows` rows in `mode` with `columns` columns, blank in attribute 07h, the cursor
// at 1,1 in the normal shape, the window the whole screen, the library's variables as
// RedetectVideo finds them, BreakCheck on; no tones, no save buffers, 6144 bytes free for them.
void ResetScreen(uint8_t mode = 3, uint16_t columns = 80, uint8_t rows = 25);
// Fills every cell with a character and attribute that differ from its neighbours', so that a
// stray write shows.
void FillWithPattern();

// Characters from column x of row y, n cells long; and their attributes.
std::string Text(const Screen& s, int x, int y, int n);
std::vector<uint8_t> Attrs(const Screen& s, int x, int y, int n);
inline std::string Text(int x, int y, int n) { return Text(TheScreen, x, y, n); }
inline std::vector<uint8_t> Attrs(int x, int y, int n) { return Attrs(TheScreen, x, y, n); }

}  // namespace fake

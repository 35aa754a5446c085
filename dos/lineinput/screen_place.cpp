/*
 * Passes text and cursor placement to one of two sets of screen routines, with coordinates handed
 * on unconverted.
 */
#include "lineinput/screen_place.h"

#include "lineinput/line_editor.h"
#include "screen/screen.h"

void PlaceText(const uint8_t* s, uint8_t col, uint8_t row, uint8_t attr) {
  if (EditOptions.WindowRelative)
    WriteAtInWindow(s, col, row, attr);
  else
    WriteAt(s, col, row, attr);
}

void PlaceChar(uint8_t c, uint8_t col, uint8_t row, uint8_t attr) {
  // Length byte first, so PlaceText can take it as a string.
  const uint8_t one[2] = {1, c};
  PlaceText(one, col, row, attr);
}

void PlaceCursor(uint8_t col, uint8_t row) {
  if (EditOptions.WindowRelative)
    MoveCursor(col, row);
  else
    MoveCursorAbs(col, row);
}

// The working state of one EditString call, shared by the editor's pieces. It lives in
// static storage rather than on the caller's stack: a pop-up's stack is small.
#pragma once
#include <stdint.h>
#include "lineinput/key_table.h"

struct EditSession {
  // Length-prefixed working copy. Behind its end, up to FieldLimit, DrawField keeps PadChar.
  uint8_t Work[256];
  uint8_t MaxLen;       // 0 to 254
  uint8_t FieldLimit;   // the highest cursor position: MaxLen + 1 with CursorPastEnd
  uint8_t FieldWidth;   // cells shown
  uint8_t FieldOffset;  // positions scrolled out to the left
  uint8_t Pos;          // 1-based cursor position in Work
  uint8_t Row;
  uint16_t FieldCol;    // column of cell 1; may lie beyond the screen
  uint8_t LastCol;      // cells beyond this column are not drawn
  bool InsertMode;
  bool FirstKey;
};

extern EditSession Edit;

void ToggleInsert();
// Work <- the caller's string cut to MaxLen, the cursor where CursorAtEnd wants it.
void TakeStartingString(const uint8_t* start);
// Clamp and scroll so the cursor is inside the field, then redraw every cell of it.
void ClampScrollAndDraw(uint8_t stringAttr, uint8_t ctrlAttr);
void PlaceEditCursor();
// Applies one command to the working copy; true when the command ends the edit.
bool ApplyEditCommand(EditCommand command, const uint8_t* start, bool& escaped);

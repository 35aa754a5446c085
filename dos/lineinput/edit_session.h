// The working state of one EditString call, shared by the editor's pieces. It lives in
// static storage rather than on the caller's stack: a pop-up's stack is small.
#pragma once
#include <stdint.h>
#include "lineinput/key_table.h"

struct EditSession {
  // Length-prefixed working copy; what lies behind its end is never read.
  uint8_t Work[256];
  uint8_t MaxLen;       // 0 to 254
  uint8_t FieldLimit;   // the highest cursor position: MaxLen + 1 with CursorPastEnd
  uint8_t FieldWidth;   // cells shown
  uint8_t FieldOffset;  // positions scrolled out to the left
  uint8_t Pos;          // 1-based cursor position in Work
  uint8_t Row;
  uint16_t FieldCol;  // column of cell 1; may lie beyond the screen
  uint8_t LastCol;    // cells beyond this column are not drawn
  bool InsertMode;
  bool FirstKey;
  bool CursorAtEnd;  // the starting string is taken up with the cursor behind its end
};

extern EditSession Edit;

// What the editor loop does after a command has been applied to the working copy.
enum class EditStep : uint8_t {
  Continue,      // read the next key
  Accept,        // the edit ends with the working copy (Enter, and the application's commands)
  Cancel,        // the edit ends with the starting string, taken up again
  Help,          // call the help hook, then go on
  ToggleInsert,  // switch between insert and overtype, then go on
};

// The field on the screen and the insert mode, which the cursor shape and the BIOS's insert
// bit show.
void ToggleInsert();
// Clamp and scroll so the cursor is inside the field, then redraw every cell of it.
void ClampScrollAndDraw(uint8_t stringAttr, uint8_t ctrlAttr);
void PlaceEditCursor();

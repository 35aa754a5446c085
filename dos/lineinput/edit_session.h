// The working state of one EditString call, shared by the editor's pieces. The fields live in
// static storage, where the code reaches each by its address alone; the 256-byte working
// copy is EditString's own, on the caller's stack for the length of the call, so that it
// takes no resident memory between edits: the stack of a pop-up that edits must have room for
// it (`cmake --build build --target stack-use` measures TALLEX's).
#pragma once
#include <stdint.h>
#include "lineinput/key_table.h"

struct EditSession {
  // Length-prefixed working copy, 256 bytes; what lies behind its end is never read. Set by
  // EditString, and valid only while it runs.
  uint8_t* Work;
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

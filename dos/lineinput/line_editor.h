// The single-line string editor: a field on one screen line that scrolls sideways, driven by
// the editing commands of the key table.
#pragma once
#include <stdint.h>
#include "lineinput/key_table.h"
#include "platform/farptr.h"

// Behaviour the application may tune between calls; read at every call. A flag is on when
// not 0. The order is fixed: the bytes sit in this order in the stored image.
struct [[gnu::packed]] EditOptionBytes {
  uint8_t ForceUpper;        // characters entered go through UpcaseIntl
  uint8_t CursorAtEnd;       // start (and after restore/cancel) behind the last character
  uint8_t TrimResult;        // leading and trailing spaces are removed from the result
  uint8_t InsertByDefault;   // start in insert mode
  uint8_t FieldWidthLimit;   // when not 0 and below the field limit: visible cells
  uint8_t ClearOnFirstChar;  // a character as the first step replaces the starting string
  uint8_t MaskInput;         // cells show MaskChar instead of the characters
  uint8_t MaskChar;
  uint8_t ShowControlLetters;  // a control character c is shown as c + 40h
  uint8_t PadChar;             // shown behind the end of the string
  uint8_t CursorPastEnd;       // the cursor may stand behind a full string
  uint8_t EchoChoice;          // yes/no prompt: the chosen character is written
  uint8_t HideChoiceCursor;    // yes/no prompt: no cursor while waiting
  uint8_t WindowRelative;      // rows and columns count from the current text window
};
static_assert(sizeof(EditOptionBytes) == 14);
static_assert(offsetof(EditOptionBytes, FieldWidthLimit) == 4);
static_assert(offsetof(EditOptionBytes, CursorPastEnd) == 10);
static_assert(offsetof(EditOptionBytes, WindowRelative) == 13);

extern EditOptionBytes EditOptions;

// Called by CmdHelp with the byte 2, a nil far pointer and HelpIndex.
using HelpProc = void (*)(uint8_t, FarPtr, uint16_t);

extern KeySource GetKeyHook;  // where the editor and the yes/no prompt read keys
extern HelpProc HelpHook;     // none unless an application installs one
extern uint16_t HelpIndex;
extern EditCommand LastEditCommand;  // after EditString: the command that ended it
extern uint16_t LastEditKey;         // the most recent key word read

// Code page 437 upper case: ASCII letters and the accented lower-case letters.
uint8_t UpcaseIntl(uint8_t c);

// Edits s (length-prefixed, capacity 255) in a field at (col + length(prompt), row), behind
// the prompt. maxLen above 254 acts as 254; callers pass 1 to 254. escaped is set only when
// the edit is cancelled, and then s comes back as it was passed in (cut and trimmed).
void EditString(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t maxLen, uint8_t promptAttr, uint8_t stringAttr,
                uint8_t ctrlAttr, bool& escaped, uint8_t* s);

// How the working copy is shown: the scrolling window onto the string, and the cursor.
#include "lineinput/edit_session.h"
#include "lineinput/line_editor.h"
#include "lineinput/screen_place.h"
#include "platform/bios.h"
#include "platform/machine.h"
#include "screen/screen.h"

void ToggleInsert() {
  Edit.InsertMode = !Edit.InsertMode;
  if (Edit.InsertMode)
    CursorTall();
  else
    CursorNormal();
  PutBiosInsert(Edit.InsertMode);
}

namespace {
void Scroll() {
  if (Edit.Pos > Edit.FieldOffset + Edit.FieldWidth)
    Edit.FieldOffset = uint8_t(Edit.Pos - Edit.FieldWidth);
  else if (Edit.Pos <= Edit.FieldOffset)
    Edit.FieldOffset = uint8_t(Edit.Pos - 1);
}

void DrawField(uint8_t stringAttr, uint8_t ctrlAttr) {
  const EditOptionBytes& o = EditOptions;
  const uint8_t* w = Edit.Work;
  uint8_t length = w[0];
  for (uint8_t i = 1; i <= Edit.FieldWidth; ++i) {
    uint16_t col = uint16_t(Edit.FieldCol + i - 1);
    if (col > Edit.LastCol) break;
    // A cell behind the end shows PadChar, as a character of the string would; a mask for each
    // character, counted in string positions: once the field has scrolled, cells behind the
    // end must not pretend to hold characters.
    uint8_t p = uint8_t(Edit.FieldOffset + i);
    uint8_t c = o.PadChar;
    uint8_t attr = stringAttr;
    if (p <= length) c = o.MaskInput ? o.MaskChar : w[p];
    if (!o.MaskInput && c < 0x20) {
      attr = ctrlAttr;
      if (o.ShowControlLetters) c = uint8_t(c + 0x40);
    }
    PlaceChar(c, uint8_t(col), Edit.Row, attr);
  }
}
}  // namespace

void ClampScrollAndDraw(uint8_t stringAttr, uint8_t ctrlAttr) {
  if (Edit.Pos > Edit.MaxLen) Edit.Pos = Edit.FieldLimit;
  Scroll();
  DrawField(stringAttr, ctrlAttr);
}

void PlaceEditCursor() {
  uint16_t col = uint16_t(Edit.FieldCol + Edit.Pos - 1 - Edit.FieldOffset);
  if (col <= Edit.LastCol) PlaceCursor(uint8_t(col), Edit.Row);
}

#include "lineinput/line_editor.h"

#include "lineinput/edit_commands.h"
#include "lineinput/edit_session.h"
#include "lineinput/screen_place.h"
#include "screen/screen.h"

EditOptionBytes EditOptions = {
    .ForceUpper = 0,
    .CursorAtEnd = 1,
    .TrimResult = 1,
    .InsertByDefault = 1,
    .FieldWidthLimit = 0,
    .ClearOnFirstChar = 1,
    .MaskInput = 0,
    .MaskChar = 0x07,
    .ShowControlLetters = 1,
    .PadChar = 0x20,
    .CursorPastEnd = 1,
    .EchoChoice = 0,
    .HideChoiceCursor = 0,
    .WindowRelative = 0,
};

KeySource GetKeyHook;
HelpProc HelpHook;
uint16_t HelpIndex;
EditCommand LastEditCommand;
uint16_t LastEditKey;
EditSession Edit;

namespace {
constexpr uint8_t MaxEditLength = 254;

void StartSession(uint8_t row, uint16_t fieldCol, uint8_t maxLen) {
  const EditOptionBytes& o = EditOptions;
  if (maxLen > MaxEditLength) maxLen = MaxEditLength;
  Edit.MaxLen = maxLen;
  // With MaxLen 0 the field still has its one cell, so the cursor keeps a place to stand.
  uint8_t limit = o.CursorPastEnd || maxLen == 0 ? uint8_t(maxLen + 1) : maxLen;
  Edit.FieldLimit = limit;
  uint8_t width = o.FieldWidthLimit != 0 && o.FieldWidthLimit < limit ? o.FieldWidthLimit : limit;
  // A field running past the right edge would spill onto the next screen rows: it is cut to
  // the cells that fit and scrolls within them. The window's own width is not known here,
  // so the screen's width bounds it.
  Edit.LastCol = ScreenColumns < 255 ? uint8_t(ScreenColumns) : 255;
  if (fieldCol <= Edit.LastCol && fieldCol + width - 1 > Edit.LastCol) width = uint8_t(Edit.LastCol - fieldCol + 1);
  Edit.FieldWidth = width;
  Edit.FieldOffset = 0;
  Edit.Row = row;
  Edit.FieldCol = fieldCol;
  Edit.CursorAtEnd = o.CursorAtEnd;
}

void StoreResult(uint8_t* s) {
  const uint8_t* w = Edit.Work;
  uint8_t first = 1;
  uint8_t last = w[0];
  if (EditOptions.TrimResult) {
    while (first <= last && w[first] == ' ') ++first;
    while (last >= first && w[last] == ' ') --last;
  }
  uint8_t length = uint8_t(last + 1 - first);
  for (uint8_t i = 0; i < length; ++i) s[1 + i] = w[first + i];
  s[0] = length;
}
}  // namespace

void EditString(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t maxLen, uint8_t promptAttr, uint8_t stringAttr,
                uint8_t ctrlAttr, bool& escaped, uint8_t* s) {
  uint8_t work[256];  // see edit_session.h
  Edit.Work = work;
  StartSession(row, uint16_t(col + prompt[0]), maxLen);

  uint16_t cursorPos, cursorShape;
  ReadCursorState(&cursorPos, &cursorShape);
  // Ctrl-Break must reach us as the key word 0000h (cancel), not as a pending break.
  bool savedBreakCheck = BreakCheck;
  BreakCheck = false;

  escaped = false;
  if (prompt[0] != 0) PlaceText(prompt, col, row, promptAttr);  // an empty prompt writes nothing

  TakeStartingString(Edit, s);
  Edit.FirstKey = true;
  Edit.InsertMode = !EditOptions.InsertByDefault;
  ToggleInsert();

  for (;;) {
    ClampScrollAndDraw(stringAttr, ctrlAttr);
    PlaceEditCursor();
    EditCommand command = ReadEditCommand(NearToFar(EditorKeys.KeyTable), GetKeyHook, LastEditKey);
    LastEditCommand = command;
    if (command == CmdLiteral) {
      // With equal attributes a control character would be indistinguishable from the
      // letter that shows it, so none may be entered.
      if (stringAttr == ctrlAttr && EditOptions.ShowControlLetters) {
        command = LastEditCommand = CmdNone;
      } else {
        CursorBlock();
        LastEditKey = GetKeyHook();
        command = LastEditCommand = CmdChar;
        if (Edit.InsertMode)
          CursorTall();
        else
          CursorNormal();
      }
    }
    if (command == CmdChar && EditOptions.ForceUpper)
      LastEditKey = uint16_t((LastEditKey & 0xFF00) | UpcaseIntl(uint8_t(LastEditKey)));
    if (Edit.FirstKey) {
      Edit.FirstKey = false;
      if (EditOptions.ClearOnFirstChar && command == CmdChar) {
        Edit.Work[0] = 0;
        Edit.Pos = 1;
        Edit.FieldOffset = 0;
      }
    }
    switch (ApplyEditCommand(Edit, command, LastEditKey, s)) {
      case EditStep::Continue: continue;
      case EditStep::ToggleInsert: ToggleInsert(); continue;
      case EditStep::Help:
        if (HelpHook) HelpHook(2, NilPtr, HelpIndex);
        continue;
      case EditStep::Cancel: escaped = true; break;
      case EditStep::Accept: break;
    }
    break;
  }

  ClampScrollAndDraw(stringAttr, ctrlAttr);
  StoreResult(s);
  BreakCheck = savedBreakCheck;
  PutCursorState(cursorPos, cursorShape);
}

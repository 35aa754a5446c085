// What each editing command does to the working copy. Only 20h separates words.
#include "lineinput/edit_session.h"
#include "lineinput/line_editor.h"

namespace {
uint8_t* const W = Edit.Work;  // W[0] is the length, W[1..] the characters
}  // namespace

void TakeStartingString(const uint8_t* start) {
  uint8_t length = start[0] > Edit.MaxLen ? Edit.MaxLen : start[0];
  for (uint8_t i = 1; i <= length; ++i) W[i] = start[i];
  W[0] = length;
  Edit.Pos = EditOptions.CursorAtEnd ? uint8_t(length + 1) : 1;
}

namespace {
// Removes count characters from position `at` on and closes the gap.
void DeleteAt(uint8_t at, uint8_t count) {
  uint8_t length = W[0];
  for (uint16_t i = at; i + count <= length; ++i) W[i] = W[i + count];
  W[0] = uint8_t(length - count);
}

bool IsSpace(int p) { return W[p] == ' '; }

void EnterChar(uint8_t c) {
  uint8_t length = W[0];
  uint8_t pos = Edit.Pos;
  if (!Edit.InsertMode) {
    if (pos > Edit.MaxLen) return;
    W[pos] = c;
    if (pos > length) W[0] = pos;
  } else {
    if (length >= Edit.MaxLen) return;
    for (int i = length; i >= pos; --i) W[i + 1] = W[i];
    W[pos] = c;
    W[0] = uint8_t(length + 1);
  }
  Edit.Pos = uint8_t(pos + 1);
}

void WordLeft() {
  int p = Edit.Pos;
  if (p <= 1) return;
  --p;
  while (p >= 1 && (p > W[0] || IsSpace(p))) --p;
  while (p >= 1 && !IsSpace(p)) --p;
  Edit.Pos = uint8_t(p + 1);
}

// Only the rest of a word the cursor stands on is skipped: stepping off a space first would
// jump over the very word that follows it when the space is the last of its run.
void WordRight() {
  int p = Edit.Pos;
  int length = W[0];
  while (p <= length && !IsSpace(p)) ++p;
  while (p <= length && IsSpace(p)) ++p;
  Edit.Pos = uint8_t(p);
}

void DeleteLeft() {
  if (Edit.Pos <= 1) return;
  --Edit.Pos;
  DeleteAt(Edit.Pos, 1);
  // Pull the text back into view from the left while its end is inside the field.
  if (Edit.FieldOffset > 0 && Edit.FieldOffset + Edit.FieldWidth >= W[0]) --Edit.FieldOffset;
}

void DeleteWord() {
  int length = W[0];
  int p = Edit.Pos;
  if (p > length) return;
  int e = p;
  if (!IsSpace(e))
    while (e <= length && !IsSpace(e)) ++e;
  while (e <= length && IsSpace(e)) ++e;
  DeleteAt(uint8_t(p), uint8_t(e - p));
}
}  // namespace

bool ApplyEditCommand(EditCommand command, const uint8_t* start, bool& escaped) {
  switch (command) {
    case CmdChar: EnterChar(uint8_t(LastEditKey)); break;
    case CmdAccept: return true;
    case CmdCancel:
      TakeStartingString(start);
      escaped = true;
      return true;
    case CmdRestore: TakeStartingString(start); break;
    case CmdHome: Edit.Pos = 1; break;
    case CmdEnd: Edit.Pos = uint8_t(W[0] + 1); break;
    case CmdLeft: if (Edit.Pos > 1) --Edit.Pos; break;
    case CmdRight: if (Edit.Pos <= W[0]) ++Edit.Pos; break;
    case CmdWordLeft: WordLeft(); break;
    case CmdWordRight: WordRight(); break;
    case CmdDeleteLeft: DeleteLeft(); break;
    case CmdDeleteChar: if (Edit.Pos <= W[0]) DeleteAt(Edit.Pos, 1); break;
    case CmdDeleteToEnd: W[0] = uint8_t(Edit.Pos - 1); break;
    case CmdDeleteToStart:
      DeleteAt(1, uint8_t(Edit.Pos - 1));
      Edit.Pos = 1;
      break;
    case CmdDeleteLine:
      W[0] = 0;
      Edit.Pos = 1;
      break;
    case CmdDeleteWord: DeleteWord(); break;
    case CmdToggleInsert: ToggleInsert(); break;
    case CmdHelp:
      if (HelpHook) HelpHook(2, NilPtr, HelpIndex);
      break;
    default:
      return command >= CmdUser0 && command <= CmdUser9;
  }
  return false;
}

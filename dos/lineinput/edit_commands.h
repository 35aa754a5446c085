// What each editing command does to the working copy: a leaf that knows nothing beyond the
// session it is given. Only 20h separates words. The editor loop (line_editor.cpp) is its one
// user; internal to that file, the compiler sees that the session is always the loop's static
// one and folds the step each command returns into the loop's own handling of it.
#pragma once
#include <stdint.h>
#include "lineinput/edit_session.h"

namespace {
// Work <- the caller's string cut to MaxLen, the cursor where CursorAtEnd wants it.
void TakeStartingString(EditSession& e, const uint8_t* start) {
  uint8_t length = start[0] > e.MaxLen ? e.MaxLen : start[0];
  for (uint8_t i = 1; i <= length; ++i) e.Work[i] = start[i];
  e.Work[0] = length;
  e.Pos = e.CursorAtEnd ? uint8_t(length + 1) : 1;
}

// Removes count characters from position `at` on and closes the gap.
void DeleteAt(EditSession& e, uint8_t at, uint8_t count) {
  uint8_t* w = e.Work;
  uint8_t length = w[0];
  for (uint16_t i = at; i + count <= length; ++i) w[i] = w[i + count];
  w[0] = uint8_t(length - count);
}

bool IsSpace(const EditSession& e, int p) { return e.Work[p] == ' '; }

void EnterChar(EditSession& e, uint8_t c) {
  uint8_t* w = e.Work;
  uint8_t length = w[0];
  uint8_t pos = e.Pos;
  if (!e.InsertMode) {
    if (pos > e.MaxLen) return;
    w[pos] = c;
    if (pos > length) w[0] = pos;
  } else {
    if (length >= e.MaxLen) return;
    for (int i = length; i >= pos; --i) w[i + 1] = w[i];
    w[pos] = c;
    w[0] = uint8_t(length + 1);
  }
  e.Pos = uint8_t(pos + 1);
}

void WordLeft(EditSession& e) {
  int p = e.Pos;
  if (p <= 1) return;
  --p;
  while (p >= 1 && (p > e.Work[0] || IsSpace(e, p))) --p;
  while (p >= 1 && !IsSpace(e, p)) --p;
  e.Pos = uint8_t(p + 1);
}

// Only the rest of a word the cursor stands on is skipped: stepping off a space first would
// jump over the very word that follows it when the space is the last of its run.
void WordRight(EditSession& e) {
  int p = e.Pos;
  int length = e.Work[0];
  while (p <= length && !IsSpace(e, p)) ++p;
  while (p <= length && IsSpace(e, p)) ++p;
  e.Pos = uint8_t(p);
}

void DeleteLeft(EditSession& e) {
  if (e.Pos <= 1) return;
  --e.Pos;
  DeleteAt(e, e.Pos, 1);
  // Pull the text back into view from the left while its end is inside the field.
  if (e.FieldOffset > 0 && e.FieldOffset + e.FieldWidth >= e.Work[0]) --e.FieldOffset;
}

void DeleteWord(EditSession& e) {
  int length = e.Work[0];
  int p = e.Pos;
  if (p > length) return;
  int end = p;
  if (!IsSpace(e, end))
    while (end <= length && !IsSpace(e, end)) ++end;
  while (end <= length && IsSpace(e, end)) ++end;
  DeleteAt(e, uint8_t(p), uint8_t(end - p));
}

// Applies one command to the working copy alone; `key` is the key word a CmdChar enters and
// `start` the string the edit began with. Everything outside the session is left to the loop.
[[gnu::always_inline]] inline EditStep ApplyEditCommand(EditSession& e, EditCommand command, uint16_t key,
                                                        const uint8_t* start) {
  uint8_t length = e.Work[0];
  switch (command) {
    case CmdChar: EnterChar(e, uint8_t(key)); break;
    case CmdAccept: return EditStep::Accept;
    case CmdCancel: TakeStartingString(e, start); return EditStep::Cancel;
    case CmdRestore: TakeStartingString(e, start); break;
    case CmdHome: e.Pos = 1; break;
    case CmdEnd: e.Pos = uint8_t(length + 1); break;
    case CmdLeft:
      if (e.Pos > 1) --e.Pos;
      break;
    case CmdRight:
      if (e.Pos <= length) ++e.Pos;
      break;
    case CmdWordLeft: WordLeft(e); break;
    case CmdWordRight: WordRight(e); break;
    case CmdDeleteLeft: DeleteLeft(e); break;
    case CmdDeleteChar:
      if (e.Pos <= length) DeleteAt(e, e.Pos, 1);
      break;
    case CmdDeleteToEnd: e.Work[0] = uint8_t(e.Pos - 1); break;
    case CmdDeleteToStart:
      DeleteAt(e, 1, uint8_t(e.Pos - 1));
      e.Pos = 1;
      break;
    case CmdDeleteLine:
      e.Work[0] = 0;
      e.Pos = 1;
      break;
    case CmdDeleteWord: DeleteWord(e); break;
    case CmdToggleInsert: return EditStep::ToggleInsert;
    case CmdHelp: return EditStep::Help;
    default:
      if (command >= CmdUser0 && command <= CmdUser9) return EditStep::Accept;
  }
  return EditStep::Continue;
}
}  // namespace

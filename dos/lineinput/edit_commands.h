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
  uint8_t last = uint8_t(w[0] - count);  // the new length
  for (uint8_t i = at; i <= last; ++i) w[i] = w[i + count];
  w[0] = last;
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

// The cursor commands and the deletions are one table: each names the place a cursor motion
// leads to from Pos, and a deletion removes what lies between Pos and that place. Pos stays
// between 1 and length + 1 throughout, so every place does too.
enum Motion : uint8_t {
  ToStart,    // position 1
  ToEnd,      // behind the last character
  CharLeft,   // one to the left, if there is one
  CharRight,  // one to the right, if the cursor is on a character
  WordLeft,   // the first character of the word left of the cursor
  WordRight,  // the rest of the word under the cursor and the spaces behind it skipped
  MotionBits = 0x07,
  Deletes = 0x08,    // remove the characters between Pos and the place
  FromStart = 0x10,  // the motion starts at position 1
};

// From CmdHome to CmdDeleteWord, in command order.
constexpr uint8_t CursorCommands[] = {
    ToStart,
    ToEnd,
    CharLeft,
    CharRight,
    WordLeft,
    WordRight,
    CharLeft | Deletes,           // CmdDeleteLeft
    CharRight | Deletes,          // CmdDeleteChar
    ToEnd | Deletes,              // CmdDeleteToEnd
    ToStart | Deletes,            // CmdDeleteToStart
    ToEnd | Deletes | FromStart,  // CmdDeleteLine
    WordRight | Deletes,          // CmdDeleteWord
};
static_assert(sizeof CursorCommands == CmdDeleteWord - CmdHome + 1);

uint8_t PlaceOf(const EditSession& e, uint8_t motion) {
  int p = e.Pos;
  int length = e.Work[0];
  switch (motion) {
    case ToStart: return 1;
    case ToEnd: return uint8_t(length + 1);
    case CharLeft: return uint8_t(p > 1 ? p - 1 : p);
    case CharRight: return uint8_t(p <= length ? p + 1 : p);
    case WordLeft:
      if (p <= 1) return uint8_t(p);
      --p;
      while (p >= 1 && (p > length || IsSpace(e, p))) --p;
      while (p >= 1 && !IsSpace(e, p)) --p;
      return uint8_t(p + 1);
    default:
      // Only the rest of a word the cursor stands on is skipped: stepping off a space first
      // would jump over the very word that follows it when the space is the last of its run.
      while (p <= length && !IsSpace(e, p)) ++p;
      while (p <= length && IsSpace(e, p)) ++p;
      return uint8_t(p);
  }
}

void MoveOrDelete(EditSession& e, uint8_t kind) {
  if (kind & FromStart) e.Pos = 1;
  uint8_t to = PlaceOf(e, kind & MotionBits);
  uint8_t pos = e.Pos;
  if (!(kind & Deletes)) {
    e.Pos = to;
    return;
  }
  bool left = to < pos;
  uint8_t from = left ? to : pos;
  uint8_t count = uint8_t(left ? pos - to : to - pos);
  if (count == 0) return;
  DeleteAt(e, from, count);
  if (left) {
    e.Pos = to;
    // Pull the text back into view from the left while its end is inside the field. (Only
    // Backspace needs it: after a deletion to the start the scroll step shows position 1 in
    // the first cell whatever the offset was.)
    if (e.FieldOffset > 0 && e.FieldOffset + e.FieldWidth >= e.Work[0]) --e.FieldOffset;
  }
}

// Applies one command to the working copy alone; `key` is the key word a CmdChar enters and
// `start` the string the edit began with. Everything outside the session is left to the loop.
[[gnu::always_inline]] inline EditStep ApplyEditCommand(EditSession& e, EditCommand command, uint16_t key,
                                                        const uint8_t* start) {
  if (uint8_t(command - CmdHome) < sizeof CursorCommands) {
    MoveOrDelete(e, CursorCommands[command - CmdHome]);
    return EditStep::Continue;
  }
  switch (command) {
    case CmdChar: EnterChar(e, uint8_t(key)); break;
    case CmdAccept: return EditStep::Accept;
    case CmdCancel: TakeStartingString(e, start); return EditStep::Cancel;
    case CmdRestore: TakeStartingString(e, start); break;
    case CmdToggleInsert: return EditStep::ToggleInsert;
    case CmdHelp: return EditStep::Help;
    default:
      if (command >= CmdUser0 && command <= CmdUser9) return EditStep::Accept;
  }
  return EditStep::Continue;
}
}  // namespace

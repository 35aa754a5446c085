// Host stand-ins for what the counting dialog calls beyond the host's text screen
// (screen/host): the BIOS insert state, and a line editor and yes/no prompt that follow a
// script.
#pragma once
#include <stdint.h>
#include <deque>
#include <string>
#include <vector>

#include "screen/host/fake_screen.h"

namespace fake {

struct EditCall {
  std::string Prompt;
  uint8_t Row, Col, MaxLen, PromptAttr, StringAttr, CtrlAttr;
  uint8_t FieldWidthLimit, CursorPastEnd, WindowRelative;
  std::string Start;  // the string offered for editing
};

// What one edit does: Enter with a result (already the editor's trimmed result), or Esc; and
// what the field shows when it ends, if not the result (what was typed, before trimming).
struct EditStep {
  bool Cancel;
  std::string Result;
  std::string Shown = {};
};

struct AskCall {
  std::string Prompt;
  uint8_t Row, Col, Attr, Default;
  Screen At;  // the whole screen while the question waits
};

extern bool BiosInsert;  // bit 7 of 0040:0017
extern std::deque<EditStep> EditScript;
extern std::deque<bool> AnswerScript;
extern std::vector<EditCall> EditCalls;
extern std::vector<AskCall> AskCalls;

// A video mode as RedetectVideo will find it, the screen filled with a pattern that differs in
// every cell so that any stray write shows, the library's variables stale until the dialog
// redetects, the cursor somewhere in the middle; no scripts, no calls.
void Reset(uint8_t mode, uint16_t columns, uint8_t rows);

}  // namespace fake

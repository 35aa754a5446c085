/*
 * Plays the line editor, the yes/no prompt and the BIOS insert state for the dialog's host tests.
 * A test calls Reset, queues its steps in EditScript and AnswerScript, then runs the pop-up; each
 * call takes one step from the front, records its arguments and draws on the fake screen. The
 * state is global, so whatever a test leaves behind lasts until the next Reset.
 */
#include "app/host/dialog_fakes.h"

#include <string.h>

#include "lineinput/line_editor.h"
#include "lineinput/yes_no.h"
#include "platform/bios.h"
#include "screen/screen.h"

namespace fake {
bool BiosInsert;
std::deque<EditStep> EditScript;
std::deque<bool> AnswerScript;
std::vector<EditCall> EditCalls;
std::vector<AskCall> AskCalls;

namespace {
// Takes the row before the column, the reverse of WriteAt. The length must fit one byte, so at
// most 255 characters.
void Write(const std::string& s, int y, int x, uint8_t attr) {
  uint8_t p[256];
  p[0] = uint8_t(s.size());
  for (size_t i = 0; i < s.size(); ++i) p[1 + i] = uint8_t(s[i]);
  WriteAt(p, uint8_t(x), uint8_t(y), attr);
}

std::string Str(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
}  // namespace

// Clears the scripts too, so they must be filled after this call. The pattern makes any cell that
// is not put back visible in a comparison.
void Reset(uint8_t mode, uint16_t columns, uint8_t rows) {
  ResetScreen(mode, columns, rows);
  FillWithPattern();
  TheScreen.CursorX = 0x21;
  TheScreen.CursorY = 0x0C;
  TheScreen.Shape = 0x0507;
  VideoMode = 0x55;  // stale until RedetectVideo
  ScreenColumns = 0;
  InTextMode = false;
  BiosInsert = false;
  EditScript.clear();
  AnswerScript.clear();
  EditCalls.clear();
  AskCalls.clear();
}

}  // namespace fake

using namespace fake;

bool BiosInsertOn() { return fake::BiosInsert; }
void PutBiosInsert(bool on) { fake::BiosInsert = on; }

// The line editor and the yes/no prompt, following the script.
EditOptionBytes EditOptions{0, 1, 1, 1, 0, 1, 0, 0x07, 1, ' ', 1, 0, 0, 0};

void EditString(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t maxLen, uint8_t promptAttr, uint8_t stringAttr,
                uint8_t ctrlAttr, bool& escaped, uint8_t* s) {
  // Recorded before the step is applied, so Start is the text the pass began with.
  EditCalls.push_back(EditCall{Str(prompt), row, col, maxLen, promptAttr, stringAttr, ctrlAttr,
                               EditOptions.FieldWidthLimit, EditOptions.CursorPastEnd, EditOptions.WindowRelative,
                               Str(s)});
  escaped = false;
  // The real editor starts in insert mode and shows it in the BIOS state.
  fake::BiosInsert = true;
  // With no step left the text is accepted unchanged.
  EditStep step = EditScript.empty() ? EditStep{false, Str(s)} : EditScript.front();
  if (!EditScript.empty()) EditScript.pop_front();
  if (step.Cancel) {
    escaped = true;
  } else {
    s[0] = uint8_t(step.Result.size());
    memcpy(s + 1, step.Result.data(), step.Result.size());
  }
  // Cut or padded to exactly the field width, 70 cells for the dialog, so leftovers of a longer
  // text are overwritten.
  std::string shown = (step.Shown.empty() ? Str(s) : step.Shown).substr(0, EditOptions.FieldWidthLimit);
  shown.resize(EditOptions.FieldWidthLimit, ' ');
  // Columns and rows are relative to the window and count from 1: row 5 in a window whose top is 1
  // lands on row 5.
  Write(shown, TheScreen.WinY1 + row - 1, TheScreen.WinX1 + col - 1, stringAttr);
}

bool AskYesNo(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, uint8_t deflt) {
  // As the real prompt draws it: the question, the default in brackets, the waiting space.
  Write(Str(prompt) + " [" + char(deflt) + "]  ", TheScreen.WinY1 + row - 1, TheScreen.WinX1 + col - 1, attr);
  // Copies the whole screen while the dialog is still up; the tests read its layout from here.
  AskCalls.push_back(AskCall{Str(prompt), row, col, attr, deflt, TheScreen});
  // An empty script means no, which ends the dialog's loop.
  bool answer = !AnswerScript.empty() && AnswerScript.front();
  if (!AnswerScript.empty()) AnswerScript.pop_front();
  return answer;
}

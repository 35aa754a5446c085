#include "lineinput/yes_no.h"

#include "lineinput/line_editor.h"
#include "lineinput/screen_place.h"
#include "screen/screen.h"
#include "runtime/pstring.h"

namespace {
// Choice codes: an extended key's scan code with bit 7 set, so none collides with Enter,
// 'N' or 'Y'.
uint8_t ChoiceCodeOf(uint16_t key) {
  uint8_t c = uint8_t(key);
  return c == 0 ? uint8_t((key >> 8) | 0x80) : UpcaseIntl(c);
}
}  // namespace

void GetChoice(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, const ChoiceSet& accept, uint8_t& ch) {
  const ChoiceSet& set = accept;
  uint16_t cursorPos, cursorShape;
  ReadCursorState(&cursorPos, &cursorShape);
  bool savedBreakCheck = BreakCheck;
  BreakCheck = false;

  PlaceText(prompt, col, row, attr);
  uint8_t answerCol = uint8_t(col + prompt[0]);
  PlaceChar(' ', answerCol, row, attr);
  if (EditOptions.HideChoiceCursor) {
    CursorHidden();
  } else {
    CursorNormal();
    PlaceCursor(answerCol, row);
  }

  uint8_t c;
  do {
    LastEditKey = GetKeyHook();
    c = ChoiceCodeOf(LastEditKey);
    if (uint8_t(LastEditKey) != 0 && EditOptions.EchoChoice && set.Has(c)) PlaceChar(c, answerCol, row, attr);
  } while (!set.Has(c));
  ch = c;

  BreakCheck = savedBreakCheck;
  PutCursorState(cursorPos, cursorShape);
}

bool AskYesNo(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, uint8_t deflt) {
  PString<255> p;
  PStrCopy(p.Bytes(), prompt);
  uint8_t savedEcho = EditOptions.EchoChoice;
  EditOptions.EchoChoice = 0;

  ChoiceSet accept{};
  accept.Add('N');
  accept.Add('Y');
  uint8_t d = UpcaseIntl(deflt);
  bool hasDefault = d == 'Y' || d == 'N';
  if (hasDefault) {
    const uint8_t shown[6] = {5, ' ', '[', d, ']', ' '};
    PStrAppend(p.Bytes(), shown);
    accept.Add(0x0D);
  }
  uint8_t ch;
  GetChoice(p.Bytes(), col, row, attr, accept, ch);
  if (hasDefault && ch == 0x0D) ch = d;

  EditOptions.EchoChoice = savedEcho;
  if (savedEcho) PlaceChar(ch, uint8_t(col + p.Len), row, attr);
  return ch == 'Y';
}

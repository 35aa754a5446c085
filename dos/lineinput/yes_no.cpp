#include "lineinput/yes_no.h"

#include "lineinput/line_editor.h"
#include "lineinput/screen_place.h"
#include "screen/screen.h"

namespace {
// Choice codes: an extended key's scan code with bit 7 set, so none collides with Enter,
// 'N' or 'Y'.
uint8_t ChoiceCodeOf(uint16_t key) {
  uint8_t c = uint8_t(key);
  return c == 0 ? uint8_t((key >> 8) | 0x80) : UpcaseIntl(c);
}

constexpr uint8_t OneSpace[] = {1, ' '};

// GetChoice with the text behind the prompt given apart: `tail` (at least one character) is
// written right behind it, and the answer column is the tail's last cell. The yes/no
// question so shows its default without joining it to the prompt in a copy. `set` is
// anything with Has(code): the question tests its three codes without a 32-byte set. The
// question never echoes from here (it switches EchoChoice off around the wait and writes the
// answer itself), so its wait is made without the echo.
template <bool MayEcho, typename Set>
uint8_t ChoiceBehind(const uint8_t* prompt, const uint8_t* tail, uint8_t col, uint8_t row, uint8_t attr,
                     const Set& set) {
  uint16_t cursorPos, cursorShape;
  ReadCursorState(&cursorPos, &cursorShape);
  bool savedBreakCheck = BreakCheck;
  BreakCheck = false;

  PlaceText(prompt, col, row, attr);
  uint8_t tailCol = uint8_t(col + prompt[0]);
  PlaceText(tail, tailCol, row, attr);
  uint8_t answerCol = uint8_t(tailCol + tail[0] - 1);
  if (EditOptions.HideChoiceCursor) {
    CursorHidden();
  } else {
    CursorNormal();
    PlaceCursor(answerCol, row);
  }

  uint8_t c;
  for (;;) {
    LastEditKey = GetKeyHook();
    c = ChoiceCodeOf(LastEditKey);
    if (!set.Has(c)) continue;
    if (MayEcho && uint8_t(LastEditKey) != 0 && EditOptions.EchoChoice) PlaceChar(c, answerCol, row, attr);
    break;
  }

  BreakCheck = savedBreakCheck;
  PutCursorState(cursorPos, cursorShape);
  return c;
}
}  // namespace

void GetChoice(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, const ChoiceSet& accept, uint8_t& ch) {
  ch = ChoiceBehind<true>(prompt, OneSpace, col, row, attr, accept);
}

// The yes/no question's choices: N and Y, and Enter where there is a default.
struct YesNoSet {
  bool WithEnter;
  bool Has(uint8_t c) const { return c == 'N' || c == 'Y' || (WithEnter && c == 0x0D); }
};

bool AskYesNo(const uint8_t* prompt, uint8_t col, uint8_t row, uint8_t attr, uint8_t deflt) {
  uint8_t savedEcho = EditOptions.EchoChoice;
  EditOptions.EchoChoice = 0;

  // Y and N are their own upper case: a caller that names one of them as a constant has its
  // question settled at compile time.
  uint8_t d = deflt == 'Y' || deflt == 'N' ? deflt : UpcaseIntl(deflt);
  bool hasDefault = d == 'Y' || d == 'N';
  // The question is followed by " [D] " and the inner prompt's own space.
  uint8_t tail[7] = {1, ' '};
  if (hasDefault) {
    tail[0] = 6;
    tail[2] = '[';
    tail[3] = d;
    tail[4] = ']';
    tail[5] = ' ';
    tail[6] = ' ';
  }
  uint8_t ch = ChoiceBehind<false>(prompt, tail, col, row, attr, YesNoSet{hasDefault});
  if (hasDefault && ch == 0x0D) ch = d;

  EditOptions.EchoChoice = savedEcho;
  if (savedEcho) PlaceChar(ch, uint8_t(col + prompt[0] + tail[0] - 1), row, attr);
  return ch == 'Y';
}

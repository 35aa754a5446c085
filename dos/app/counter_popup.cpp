// The counting dialog. It owns screen rows 1 to 10 for as long as it runs and puts them and
// the cursor back exactly as they were; below row 10 it never writes.
#include "app/counter_popup.h"
#include "app/dialog_state.h"

#include "app/program_texts.h"
#include "lineinput/line_editor.h"
#include "lineinput/yes_no.h"
#include "platform/bios.h"
#include "platform/startup.h"
#include "screen/screen.h"

PString<255> InputText;
uint16_t CharCount;
bool DoAnother;
STARTUP_DATA bool FirstTime = true;
bool EditCancelled;
uint8_t BoxAttr, NoteAttr, FieldAttr;
FarPtr SaveBuffer;

namespace {

constexpr uint8_t DialogLeft = 1, DialogTop = 1, DialogRight = 80, DialogBottom = 10;
constexpr uint8_t TextColumn = 3;
constexpr uint8_t MaxTextLength = 254;
constexpr uint8_t VisibleFieldCells = 70;
constexpr uint8_t ResultWidth = 78;  // rows 6 to 8 are blanked from column 2 to 79

// Texts joined at compile time: the characters of each, one terminating zero at the end.
template <size_t N>
struct Chars {
  char Text[N];
};
template <size_t... N>
constexpr Chars<(N + ...) - sizeof...(N) + 1> Joined(const char (&... parts)[N]) {
  Chars<(N + ...) - sizeof...(N) + 1> r{};
  size_t at = 0;
  auto put = [&](const char* part, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i) r.Text[at++] = part[i];
  };
  (put(parts, N), ...);
  return r;
}
// The prompts of the editor and the question: one byte array each, length byte first. The
// compiler reads a prompt's length at compile time through the pointer the dialog passes
// (which it does not for a PLiteral's), so the columns the editor and the question compute
// from it are constants in their copies for these calls.
template <size_t N>
struct Prompt {
  uint8_t Bytes[N];
};
template <size_t N>
constexpr Prompt<N> PromptText(const char (&s)[N]) {
  Prompt<N> r{};
  r.Bytes[0] = uint8_t(N - 1);
  for (size_t i = 0; i + 1 < N; ++i) r.Bytes[1 + i] = uint8_t(s[i]);
  return r;
}
constexpr auto HeaderChars = Joined(" ", NameChars, TitleChars, " ");
constexpr PLiteral Header{HeaderChars.Text};
constexpr PLiteral MaxLengthNote{"Maximum string length is 254 characters..."};
constexpr uint8_t MaxLengthNoteWidth = 76;
constexpr PLiteral EnterNote{"Enter below the string to find a character count of:"};
constexpr auto EmptyPrompt = PromptText("");
constexpr PLiteral CountText{"The # of characters in the string is: "};
constexpr auto AnotherQuestion = PromptText("Do Another?");

constexpr uint16_t BeepHertz = 300;
constexpr uint16_t BeepMs = 400;

void Beep() { Tone(BeepHertz, BeepMs); }

void ChooseColours() {
  // Modes 2 and 7 are the monochrome-looking ones: bright-on-black frame, inverse field.
  if (VideoMode == 2 || VideoMode == 7) {
    BoxAttr = 0x0A;
    NoteAttr = 0x07;
    FieldAttr = 0x70;
  } else {
    BoxAttr = 0x1F;
    NoteAttr = 0x1E;
    FieldAttr = 0x71;
  }
}
}  // namespace

namespace {
// What every pass starts with. The options are shared with the rest of line input, so they are
// set again before every edit rather than once at start-up.
void ResetPass() {
  CharCount = 0;
  EditOptions.FieldWidthLimit = VisibleFieldCells;
  EditOptions.CursorPastEnd = 0;
  EditOptions.WindowRelative = 1;
  EditCancelled = false;
}
}  // namespace

// Only the main body calls it: FirstTime is false from its call on, so the passes of every
// pop-up take ResetPass alone.
STARTUP_CODE void ResetDialogState(bool* firstTime) {
  if (*firstTime) {
    uint8_t* bytes = InputText.Bytes();
    for (uint16_t i = 0; i < sizeof InputText; ++i) bytes[i] = 0;
  }
  ResetPass();
  *firstTime = false;
}

namespace {
void DrawDialogFrame() {
  DrawFramedBox(DialogLeft, DialogTop, DialogRight, DialogBottom, BoxAttr, FieldAttr, Header.Bytes());
}

// The spaces of a blanked field are the caller's, made once for all its fields.
void BlankField(const uint8_t* spaces, uint8_t column, uint8_t row, uint8_t attr) {
  MoveCursor(column, row);
  WriteAt(spaces, column, row, attr);
}

void AskForText() {
  // Centred in its width. The spaces around it are the window's, cleared in BoxAttr when the
  // dialog opened; nothing else is ever written on its row.
  static_assert(MaxLengthNote.Len <= MaxLengthNoteWidth);
  WriteAt(MaxLengthNote.Bytes(), TextColumn + (MaxLengthNoteWidth - MaxLengthNote.Len) / 2, 3, BoxAttr);
  WriteAt(EnterNote.Bytes(), TextColumn, 4, NoteAttr);
  EditString(EmptyPrompt.Bytes, TextColumn, 5, MaxTextLength, BoxAttr, FieldAttr, FieldAttr, EditCancelled,
             InputText.Bytes());
}

// The 79 bytes of spaces share the dialog's frame with the other passing buffers: the compiler
// gives variables whose lifetimes do not meet the same stack slots.
void ClearResultRows() {
  uint8_t spaces[1 + ResultWidth];
  RepeatChar(spaces, ' ', ResultWidth);
  for (uint8_t row = 6; row <= 8; ++row) BlankField(spaces, 2, row, NoteAttr);
}

void ShowCount() {
  uint8_t digits[12];
  NumberToText(digits, CharCount);
  uint8_t line[1 + sizeof CountText.Text + sizeof digits];
  PStrCopy(line, CountText.Bytes());
  PStrAppend(line, digits);
  WriteAt(line, TextColumn, 7, BoxAttr);
}

void CountingDialog() {
  CursorHidden();
  TextAttribute = BoxAttr;
  SetTextWindow(DialogLeft, DialogTop, DialogRight, DialogBottom);
  ClearWindow();
  DrawDialogFrame();
  do {
    ResetPass();
    AskForText();
    // Esc gives back the pass's starting text; that is counted just like an accepted edit.
    CharCount = InputText.Len;
    ClearResultRows();
    ShowCount();
    DoAnother = AskYesNo(AnotherQuestion.Bytes, TextColumn, 9, FieldAttr, 'N');
  } while (DoAnother);
  CursorNormal();
}
}  // namespace

void CounterPopup(FarPtr) {
  RedetectVideo();
  if (!InTextMode || ScreenColumns != 80) {
    Beep();
    return;
  }
  ChooseColours();
  uint16_t position, shape;
  uint8_t lines[2];
  ReadCursorState(&position, &shape);
  // On a VGA also the CRTC's own lines, which the BIOS may not give back from the shape word.
  CursorLines(lines, false);
  // The editor shows its insert mode in the BIOS insert state; the interrupted program may
  // follow that state (a shell's command line does), so it gets back the one it had.
  const bool insertOn = BiosInsertOn();
  // Without the 1,600-byte buffer the rows could not be put back, so the dialog must not
  // draw over them: the user hears the same beep as in an unsuitable video mode, and there
  // is nothing to copy back or release.
  if (!SaveScreenRect(DialogLeft, DialogTop, DialogRight, DialogBottom, true, &SaveBuffer)) {
    Beep();
    return;
  }
  CountingDialog();
  PutCursorState(position, shape);
  CursorLines(lines, true);
  PutBiosInsert(insertOn);
  RestoreScreenRect(DialogLeft, DialogTop, DialogRight, DialogBottom, true, &SaveBuffer);
}

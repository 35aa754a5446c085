// SCRTEST.COM: draws a fixed picture with the text-screen library for the DOSBox test to read
// back through SCRDUMP. "SCRTEST" draws it; "SCRTEST B" raises Ctrl-Break (interrupt 1Bh, as
// the BIOS does) with BreakCheck on, then writes; "SCRTEST Q" does the same with it off.
// Exit code 0, or the number of the first check made here that failed.
#include "screen/screen.h"
#include "runtime/pstring.h"
#include "runtime/runtime.h"
#include "../../doshelpers/command_line.h"

namespace {

constexpr PLiteral Alphabet{"ABCDEFGHIJKLMNOP"};
constexpr PLiteral Absolute{"Absolute"};
constexpr PLiteral Header{"Header"};

void BlankScreen() {
  SetTextWindow(1, 1, uint8_t(ScreenColumns), ScreenRows);
  TextAttribute = 0x07;
  ClearWindow();
}

void RaiseBreak(bool check) {
  BlankScreen();
  BreakCheck = check;
  asm volatile("int $0x1b");
  WriteCStr("after");
  Halt(0);
}

void DrawPicture() {
  BlankScreen();

  // Standard output in a 20 x 4 window: CR, LF, backspace, wrap at the right edge, scroll.
  SetTextWindow(11, 3, 30, 6);
  TextAttribute = 0x1E;
  ClearWindow();
  WriteCStr("Hello\r\nAB\bC\r\n");
  WriteCStr("12345678901234567890XY\r\n");
  WriteCStr("end");
  if (CursorX() != 4 || CursorY() != 4) Halt(1);

  // A window write is clipped at the window's right edge.
  SetTextWindow(50, 20, 59, 21);
  WriteAtInWindow(Alphabet.Bytes(), 5, 2, 0x2F);
  WriteAt(Absolute.Bytes(), 2, 24, 0x4F);
  DrawFramedBox(41, 10, 60, 14, 0x1F, 0x4E, Header.Bytes());

  // A saved rectangle comes back exactly, and disposing of it clears the pointer.
  FarPtr buffer = NilPtr;
  if (!SaveScreenRect(1, 3, 40, 6, true, &buffer) || IsNil(buffer)) Halt(2);
  SetTextWindow(1, 3, 40, 6);
  TextAttribute = 0x70;
  ClearWindow();
  RestoreScreenRect(1, 3, 40, 6, true, &buffer);
  if (!IsNil(buffer)) Halt(3);

  SetTextWindow(1, 1, uint8_t(ScreenColumns), ScreenRows);
  MoveCursorAbs(1, 16);
  TextAttribute = 0x07;
  SetHighIntensity();
  WriteChar('H');
  SetLowIntensity();
  WriteChar('L');
  TextAttribute = 0x9F;
  SetLowIntensity();
  WriteChar('M');

  CursorTall();
  MoveCursorAbs(7, 8);
  uint16_t position, shape;
  ReadCursorState(&position, &shape);
  if (position != 0x0807 || shape != 0x0507) Halt(4);
}

}  // namespace

RUNTIME_PROGRAM_NAME("SCRTEST");

void ProgramMain() {
  switch (CommandLetter()) {
    case 'B': RaiseBreak(true); break;
    case 'Q': RaiseBreak(false); break;
    default: DrawPicture(); break;
  }
  Halt(0);
}

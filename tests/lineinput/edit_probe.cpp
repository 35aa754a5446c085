// EDITTEST.COM: the line editor on a real PC BIOS. "EDITTEST" plays a fixed script: keys
// reach the editor through the BIOS keyboard buffer (interrupt 16h, AH = 05h, one key stored
// just before each read), and at every read the program records what the BIOS and video
// memory show: the hardware cursor's place and shape, the keyboard flag byte and the field's
// cells. "EDITTEST K" edits with whatever keys the keyboard delivers; "EDITTEST K N" starts
// from a string of N letters (1 to 254) and lets it grow to 254. EDIT.LOG receives the
// records, then the result. Exit code 0, or the number of the check that failed.
#include "lineinput/line_editor.h"
#include "edit_probe_log.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "screen/screen.h"
#include "runtime/runtime.h"

namespace {

constexpr uint16_t Enter = 0x1C0D, Ins = 0x5200, Home = 0x4700, End = 0x4F00, Backspace = 0x0E08, Right = 0x4D00;

// 30 characters into a 20-cell field, overtype at the start, insert again at the end.
const uint16_t Script[] = {0x1E61, 0x3062, 0x2E63,         0x2064, 0x1265, 0x2166, 0x2267,    0x2368, 0x1769, 0x246A,
                           0x256B, 0x266C, 0x326D,         0x316E, 0x186F, 0x1970, 0x1071,    0x1372, 0x1F73, 0x1474,
                           0x1675, 0x2F76, 0x1177,         0x2D78, 0x1579, 0x2C7A, 0x0B30,    0x0231, 0x0332, 0x0433,
                           Ins,    Home,   0x2D58 /* X */, Right,  Ins,    End,    Backspace, Enter};
constexpr uint16_t ScriptLength = sizeof Script / sizeof Script[0];

ProbeLog Log;
uint16_t Next;

uint16_t BiosKeyThroughBuffer() {
  if (Log.Count < ProbeMaxWaits) {
    ProbeWait& w = Log.Waits[Log.Count++];
    Regs r{};
    r.ah = 0x03;  // cursor position and shape of page 0
    IntCall(0x10, r);
    w.CursorColumn = r.dl;
    w.CursorRow = r.dh;
    w.CursorShape = r.cx;
    w.ShiftFlags = PeekB(BiosShiftFlags);
    for (uint8_t i = 0; i < ProbeFieldCells; ++i) {
      uint16_t at = uint16_t(((ProbeRow - 1) * ScreenColumns + ProbeFieldColumn - 1 + i) * 2);
      w.Field[i] = PeekB(MakeFar(VideoSegment, at));
    }
  }
  // Past the script (a fault), Enter until the edit ends; far past it, give up.
  if (Next > ScriptLength + 8) Halt(3);
  uint16_t key = Next < ScriptLength ? Script[Next] : Enter;
  ++Next;
  Regs r{};
  r.ah = 0x05;
  r.cx = key;
  IntCall(0x16, r);
  if (r.al != 0) Halt(2);  // the BIOS buffer refused it
  return ReadKeyWord();
}

uint8_t TailByte(uint8_t i) { return PeekB(MakeFar(PrefixSegment, uint16_t(0x81 + i))); }

bool Interactive() {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  for (uint8_t i = 0; i < length; ++i)
    if ((TailByte(i) & ~0x20) == 'K') return true;
  return false;
}

// The number on the command line, 0 when there is none.
uint16_t StartingLength() {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  uint16_t n = 0;
  for (uint8_t i = 0; i < length; ++i) {
    uint8_t c = TailByte(i);
    if (c >= '0' && c <= '9') n = uint16_t(n * 10 + (c - '0'));
  }
  return n;
}

constexpr char LogName[] = "EDIT.LOG";
constexpr uint8_t Prompt[] = {6, 'E', 'd', 'i', 't', ':', ' '};

}  // namespace

RUNTIME_PROGRAM_NAME("EDITTEST");

void ProgramMain() {
  SetTextWindow(1, 1, uint8_t(ScreenColumns), ScreenRows);
  TextAttribute = 0x07;
  ClearWindow();
  // Start from a known insert bit: cleared, so the editor's insert mode must set it.
  PokeB(BiosShiftFlags, uint8_t(PeekB(BiosShiftFlags) & ~ShiftInsertBit));

  if (!Interactive()) GetKeyHook = BiosKeyThroughBuffer;
  EditOptions.FieldWidthLimit = ProbeFieldCells;
  EditOptions.CursorPastEnd = 0;
  uint8_t s[256] = {0};
  uint8_t maxLen = 40;
  if (uint16_t n = StartingLength(); n > 0) {
    maxLen = 254;
    s[0] = uint8_t(n > maxLen ? maxLen : n);
    for (uint8_t i = 0; i < s[0]; ++i) s[1 + i] = uint8_t('a' + i % 26);
  }
  bool escaped = true;
  EditString(Prompt, ProbeFieldColumn - Prompt[0], ProbeRow, maxLen, 0x1F, 0x71, 0x70, escaped, s);
  if (escaped) Halt(4);
  Log.ResultLength = s[0];
  for (uint8_t i = 0; i < s[0] && i < sizeof Log.Result; ++i) Log.Result[i] = s[1 + i];
  Log.LastCommand = LastEditCommand;

  int32_t h = CreateFile(LogName, 0);
  if (h < 0) Halt(5);
  if (WriteFile(uint16_t(h), &Log, sizeof Log) != int32_t(sizeof Log)) Halt(6);
  CloseHandle(uint16_t(h));
  Halt(0);
}

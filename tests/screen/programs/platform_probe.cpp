// PLATEST.COM: the platform services the emulated PC can observe and DOSBox cannot. The
// command-line letter picks one:
//   T  tones: 440 Hz for WaitMs(100), then 18 Hz (ignored), then a bell on standard output
//   F  the same wait with the timer at 1024 interrupts a second (a handler that passes every
//      56th on to the BIOS, as the usage monitor does): 1000 Hz, WaitMs(200)
//   H  the same with that handler spending some 1,500 instructions on each interrupt, a third
//      of the processor's time, as if the machine had slowed down after start-up
//   C  cursor shapes: "N T B H" shapes in hexadecimal on one line, then the same for 50 rows;
//      on the next line the same for 43 and for 28 rows; then WriteAtInWindow's attributes
//      for 1Eh and 0Eh on the line after
//   K  ReadKeyWord: waits for a key and writes its key word in hexadecimal
//   B  the same, then writes "after": a Ctrl-Break pressed meanwhile ends the program first
//   S  SaveScreenRect with the heap used up, then RestoreScreenRect of a nil buffer
//   M  FarMove over overlapping areas both ways, the two addressed through different segments
//   R  the run time's memmove (both directions), memcmp (sign, length 0), memset and memcpy
//   G  standard output in the CGA's 320 x 200 graphics mode, back in mode 3 afterwards
// S, M, R and G exit with the number of the first check that failed (see the comments at each),
// or 0.
//   0, I, W, P  for the benchmark: nothing, then 1000 times IntCall (16h/01h), WriteChar in
//      a window, PeekW
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "runtime/mem_functions.h"
#include "runtime/pstring.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "../../doshelpers/command_line.h"
#include "platform/startup.h"

extern "C" void FastTimerEntry();
extern "C" FarPtr PreviousTimer;
extern "C" uint16_t TimerBurn;

namespace {

constexpr PLiteral Probe{"X"};
constexpr uint16_t BenchRepeats = 1000;
volatile uint16_t BenchSink;

void WriteHex(uint16_t v, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    uint8_t d = (v >> shift) & 15;
    WriteChar(char(d < 10 ? '0' + d : 'A' + d - 10));
  }
}

void SetTimerDivisor(uint16_t divisor) {
  OutPort(TIMER_MODE_PORT, 0x36);
  OutPort(TIMER_CHANNEL0_PORT, uint8_t(divisor));
  OutPort(TIMER_CHANNEL0_PORT, uint8_t(divisor >> 8));
}

void WriteShapes() {
  void (*const shapes[])() = {CursorNormal, CursorTall, CursorBlock, CursorHidden};
  for (auto shape : shapes) {
    shape();
    uint16_t position, value;
    ReadCursorState(&position, &value);
    WriteHex(value, 4);
    WriteChar(' ');
  }
}

}  // namespace

RUNTIME_PROGRAM_NAME("PLATEST");
// The move case writes 304 bytes from the heap's start.
RUNTIME_KEEPS_HEAP(19);

STARTUP_CODE void ProgramMain() {
  switch (CommandLetter()) {
    case 'T':
      StartTone(440);
      WaitMs(100);
      StopTone();
      StartTone(18);
      WaitMs(10);
      StopTone();
      WriteChar('\a');
      break;
    case 'H': TimerBurn = 1500; [[fallthrough]];
    case 'F':
      PreviousTimer = GetVector(0x08);
      DisableInterrupts();
      SetVector(0x08, NearToFar(reinterpret_cast<const void*>(FastTimerEntry)));
      SetTimerDivisor(1165);
      EnableInterrupts();
      StartTone(1000);
      WaitMs(200);
      StopTone();
      DisableInterrupts();
      SetTimerDivisor(0);
      SetVector(0x08, PreviousTimer);
      EnableInterrupts();
      break;
    case 'C': {
      WriteShapes();
      uint8_t rows = PeekB(BiosRowsMinusOne);
      // 50 rows on the first line; 43 and then 28 rows on the next.
      const uint8_t lastRows[] = {49, 42, 27};
      for (uint8_t lastRow : lastRows) {
        PokeB(BiosRowsMinusOne, lastRow);
        RedetectVideo();
        if (lastRow == 42) WriteLn();
        WriteShapes();
      }
      PokeB(BiosRowsMinusOne, rows);
      RedetectVideo();
      CursorNormal();
      WriteLn();
      uint8_t y = CursorY();
      WriteAtInWindow(Probe.Bytes(), 1, y, 0x1E);
      WriteAtInWindow(Probe.Bytes(), 2, y, 0x0E);
      uint8_t first = PeekB(FarAdd(CellAt(0, uint8_t(y - 1)), 1));
      uint8_t second = PeekB(FarAdd(CellAt(1, uint8_t(y - 1)), 1));
      WriteHex(first, 2);
      WriteChar(' ');
      WriteHex(second, 2);
      WriteLn();
      break;
    }
    case 'I':
      for (uint16_t i = 0; i < BenchRepeats; ++i) {
        Regs r{};
        r.ah = 0x01;
        IntCall(0x16, r);
      }
      break;
    case 'W':
      SetTextWindow(1, 1, 40, 5);
      for (uint16_t i = 0; i < BenchRepeats; ++i) WriteChar('x');
      break;
    case 'P': {
      uint16_t sum = 0;
      for (uint16_t i = 0; i < BenchRepeats; ++i) sum = uint16_t(sum + PeekW(BiosTickCount));
      BenchSink = sum;
      break;
    }
    case 'S': {
      while (!IsNil(HeapAlloc(60000))) {
      }
      while (!IsNil(HeapAlloc(8))) {
      }
      const FarPtr marker = MakeFar(0x5678, 0x1234);
      FarPtr buffer = marker;
      const bool saved = SaveScreenRect(1, 1, 80, 10, true, &buffer);
      FarPtr nil = NilPtr;
      RestoreScreenRect(1, 1, 80, 10, true, &nil);
      if (saved) Halt(1);                // the save found room that is not there
      if (!(buffer == marker)) Halt(2);  // the refused save changed the buffer pointer
      if (!IsNil(nil)) Halt(3);          // restoring from no buffer changed the pointer
      break;
    }
    case 'M': {
      FarPtr block = HeapAlloc(256);
      if (IsNil(block)) Halt(1);  // no block to move in
      for (uint8_t pass = 0; pass < 2; ++pass) {
        for (uint16_t i = 0; i < 256; ++i) PokeB(FarAdd(block, i), uint8_t(i));
        // 48 bytes further on, addressed from a segment 3 paragraphs higher.
        FarPtr higher = MakeFar(uint16_t(block.Segment + 3), block.Offset);
        FarPtr from = pass == 0 ? block : higher, to = pass == 0 ? higher : block;
        FarMove(to, from, 100);
        int shift = pass == 0 ? 48 : -48;
        for (uint16_t i = 0; i < 256; ++i) {
          int source = int(i) - shift;
          bool moved = i >= LinearOf(to) - LinearOf(block) && i < LinearOf(to) - LinearOf(block) + 100;
          // 2: a byte out of place after the move upwards, 3: after the move downwards.
          if (PeekB(FarAdd(block, i)) != uint8_t(moved ? source : i)) Halt(uint8_t(2 + pass));
        }
      }
      break;
    }
    case 'R': {
      static uint8_t a[32], b[32];
      for (uint8_t i = 0; i < 32; ++i) a[i] = i;
      if (!(memmove(a + 4, a, 20) == a + 4 && a[4] == 0 && a[23] == 19 && a[24] == 24)) Halt(1);
      for (uint8_t i = 0; i < 32; ++i) a[i] = i;
      if (!(memmove(a, a + 4, 20) == a && a[0] == 4 && a[19] == 23 && a[20] == 20)) Halt(2);
      if (!(memset(b, 0x80, 32) == b && b[31] == 0x80)) Halt(3);
      if (!(memcpy(b, a, 8) == b && b[7] == a[7] && b[8] == 0x80)) Halt(4);
      if (!(memcmp(a, b, 8) == 0 && memcmp(a, b, 0) == 0)) Halt(5);
      if (!(memcmp(a, b, 9) < 0 && memcmp(b, a, 9) > 0)) Halt(6);  // 0x80 sorts above 08h, unsigned
      break;
    }
    case 'G': {
      Regs r{};
      r.ax = 0x0004;
      IntCall(0x10, r);
      RedetectVideo();
      const uint16_t firstPixels = PeekW(MakeFar(ColourTextSegment, 0));
      WriteCStr("AB\r\nCDE");
      uint16_t position, shape;
      ReadCursorState(&position, &shape);
      const uint16_t pixels = PeekW(MakeFar(ColourTextSegment, 0));
      r = Regs{};
      r.ax = 0x0003;
      IntCall(0x10, r);
      RedetectVideo();
      if (position != 0x0204) Halt(1);     // the cursor is not where the BIOS's teletype took it
      if (pixels != firstPixels) Halt(2);  // characters were stored into video memory as cells
      break;
    }
    case 'K':
    case 'B':
      WriteHex(ReadKeyWord(), 4);
      WriteLn();
      if (CommandLetter() == 'B') WriteCStr("after");
      break;
  }
  Halt(0);
}

// The cursor: position through the BIOS (so that the BIOS and DOS agree with us about it)
// and its shape, chosen by the character height of the current mode.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "platform/bios.h"
#include "platform/intcall.h"
#include "platform/machine.h"
#include "platform/startup.h"

namespace {
bool CrtcReadable;
// The CRTC's index register as the pop-up found it: a program interrupted between writing the
// index and writing the data gets it back.
uint8_t CrtcIndexFound;

constexpr uint8_t VgaMonoDisplay = 0x07, VgaColourDisplay = 0x08;
}  // namespace

// Interrupt 10h function 1Ah, which a VGA BIOS answers with AL = 1Ah and the active display.
STARTUP_CODE void DetectCursorLines() {
  Regs r{};
  r.ax = 0x1A00;
  IntCall(0x10, r);
  CrtcReadable = r.al == 0x1A && (r.bl == VgaMonoDisplay || r.bl == VgaColourDisplay);
}

void CursorLines(uint8_t lines[2], bool write) {
  if (!CrtcReadable) return;
  const uint16_t port = PeekW(BiosCrtcPort);
  const uint16_t flags = SaveFlagsAndDisable();
  if (!write) CrtcIndexFound = InPort(port);
  for (uint8_t i = 0; i < 2; ++i) {
    OutPort(port, uint8_t(CRTC_CURSOR_START + i));
    if (write)
      OutPort(port + CRTC_DATA_OFFSET, lines[i]);
    else
      lines[i] = InPort(port + CRTC_DATA_OFFSET);
  }
  OutPort(port, CrtcIndexFound);
  RestoreFlags(flags);
}

void SetHardwareCursor(uint8_t x, uint8_t y) {
  Regs r{};
  r.ah = 0x02;
  r.bh = ActivePage;
  r.dl = x;
  r.dh = y;
  IntCall(0x10, r);
}

uint16_t HardwareCursor() { return PeekW(BiosCursorPosition(ActivePage)); }

void SetCursorShape(uint16_t shape) {
  Regs r{};
  r.ah = 0x01;
  r.cx = shape;
  IntCall(0x10, r);
}

void MoveCursor(uint8_t x, uint8_t y) {
  unsigned ax = Window.Left + x - 1u, ay = Window.Top + y - 1u;
  if (x < 1 || y < 1 || ax > Window.Right || ay > Window.Bottom) return;
  SetHardwareCursor(uint8_t(ax), uint8_t(ay));
}

void MoveCursorAbs(uint8_t x, uint8_t y) { SetHardwareCursor(uint8_t(x - 1), uint8_t(y - 1)); }

uint8_t CursorX() { return uint8_t((HardwareCursor() & 0xFF) - Window.Left + 1); }
uint8_t CursorY() { return uint8_t((HardwareCursor() >> 8) - Window.Top + 1); }

void ReadCursorState(uint16_t* position, uint16_t* shape) {
  Regs r{};
  r.ah = 0x03;
  r.bh = ActivePage;
  IntCall(0x10, r);
  *position = uint16_t(r.dx + 0x0101);  // from 0-based to 1-based, both bytes at once
  *shape = r.cx;
}

void PutCursorState(uint16_t position, uint16_t shape) {
  SetCursorShape(shape);
  SetHardwareCursor(uint8_t((position & 0xFF) - 1), uint8_t((position >> 8) - 1));
}

namespace {
enum CursorKind : uint8_t { Normal, Tall, Block };
// Start and end scan line of each kind for the monochrome 14-line, the colour 8-line and the
// EGA/VGA 43/50-row character cells. Any other row count keeps the colour shapes.
constexpr uint16_t Shapes[3][3] = {{0x0B0C, 0x0607, 0x0507}, {0x090C, 0x0507, 0x0307}, {0x000C, 0x0007, 0x0007}};

// Out of line: the one copy of the choice serves every kind.
[[gnu::noinline]] void SetCursorKind(CursorKind kind) {
  const uint16_t* s = Shapes[kind];
  SetCursorShape(VideoMode == 7 ? s[0] : ScreenRows == 43 || ScreenRows == 50 ? s[2] : s[1]);
}
}  // namespace

void CursorNormal() { SetCursorKind(Normal); }
void CursorTall() { SetCursorKind(Tall); }
void CursorBlock() { SetCursorKind(Block); }
void CursorHidden() { SetCursorShape(0x2000); }

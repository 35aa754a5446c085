// SCRDUMP.COM FILE: writes the visible text screen, the cursor and the video mode to FILE,
// touching nothing on the screen. Exit code 0, or 2 when the file cannot be written.
#include "screen_dump_format.h"
#include "command_line.h"
#include "platform/bios.h"
#include "platform/dos_services.h"
#include "screen/screen.h"
#include "runtime/runtime.h"

namespace {
uint8_t Row[2 * 255];
}

RUNTIME_PROGRAM_NAME("SCRDUMP");

void ProgramMain() {
  char name[64];
  FirstArgument(name, sizeof name);
  int32_t file = CreateFile(name, 0);
  if (file < 0) Halt(2);
  uint16_t position, shape;
  ReadCursorState(&position, &shape);
  ScreenDumpHeader header{{'S', 'C', 'R', 'D'},
                          uint8_t(ScreenColumns),
                          ScreenRows,
                          uint8_t((position & 0xFF) - 1),
                          uint8_t((position >> 8) - 1),
                          VideoMode,
                          PeekB(BiosActivePage),
                          shape};
  bool ok = WriteFile(uint16_t(file), &header, sizeof header) == int32_t(sizeof header);
  uint16_t rowBytes = uint16_t(ScreenColumns * 2);
  for (uint8_t y = 0; ok && y < ScreenRows; ++y) {
    FarRead(Row, MakeFar(VideoSegment, uint16_t(y * rowBytes)), rowBytes);
    ok = WriteFile(uint16_t(file), Row, rowBytes) == int32_t(rowBytes);
  }
  CloseHandle(uint16_t(file));
  Halt(ok ? 0 : 2);
}

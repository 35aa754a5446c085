// MCBWALK.COM FILE: writes one line per DOS memory block to FILE, from the first block DOS
// reports up to the block marked last: "SSSS OOOO PPPP T NAME" with the block's segment (of
// its header), owner PSP, size in paragraphs (all hexadecimal), type letter and the owner
// name DOS 4 and later keep in the header (up to 8 characters, '-' when empty).
// Exit code 0, 2 when the file cannot be written, 3 when the chain is broken.
#include "command_line.h"
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "runtime/runtime.h"

namespace {

char Line[40];
uint8_t LineLength;

void PutChar(char c) { Line[LineLength++] = c; }

void PutHex4(uint16_t v) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    uint8_t d = (v >> shift) & 15;
    PutChar(char(d < 10 ? '0' + d : 'A' + d - 10));
  }
}

uint16_t FirstBlock() {
  Regs r{};
  r.ah = 0x52;
  IntCall(0x21, r);
  return PeekW(MakeFar(r.es, uint16_t(r.bx - 2)));
}

}  // namespace

RUNTIME_PROGRAM_NAME("MCBWALK");

void ProgramMain() {
  char name[64];
  FirstArgument(name, sizeof name);
  int32_t file = CreateFile(name, 0);
  if (file < 0) Halt(2);
  uint16_t segment = FirstBlock();
  uint8_t status = 3;
  for (uint16_t guard = 0; guard < 4096; ++guard) {
    uint8_t type = PeekB(MakeFar(segment, 0));
    if (type != 'M' && type != 'Z') break;
    uint16_t size = PeekW(MakeFar(segment, 3));
    LineLength = 0;
    PutHex4(segment);
    PutChar(' ');
    PutHex4(PeekW(MakeFar(segment, 1)));
    PutChar(' ');
    PutHex4(size);
    PutChar(' ');
    PutChar(char(type));
    PutChar(' ');
    uint8_t nameStart = LineLength;
    for (uint16_t i = 8; i < 16; ++i) {
      char c = char(PeekB(MakeFar(segment, i)));
      if (c < ' ' || c > '~') break;
      PutChar(c);
    }
    if (LineLength == nameStart) PutChar('-');
    PutChar('\r');
    PutChar('\n');
    if (WriteFile(uint16_t(file), Line, LineLength) != LineLength) {
      status = 2;
      break;
    }
    if (type == 'Z') {
      status = 0;
      break;
    }
    segment = uint16_t(segment + size + 1);
  }
  CloseHandle(uint16_t(file));
  Halt(status);
}

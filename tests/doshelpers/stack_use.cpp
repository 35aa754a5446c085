// STACKUSE.COM NAME BOTTOM TOP FILE: finds the resident memory block DOS names NAME, reads
// the stack between offsets BOTTOM and TOP (hexadecimal, from the program's linker map) of
// the program segment it holds, and writes to FILE the bytes ever used: the distance from TOP
// down to the lowest word that no longer holds the run time's fill pattern.
// Exit code 0, 2 when the file cannot be written, 3 when no block has that name.
#include "command_line.h"
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"

namespace {

bool NameIs(uint16_t block, const char* name) {
  for (uint16_t i = 0; i < 8; ++i) {
    char c = char(PeekB(MakeFar(block, uint16_t(8 + i))));
    if (name[i] == 0) return c == 0;
    if (c != name[i]) return false;
  }
  return name[8] == 0;
}

uint16_t FindBlock(const char* name) {
  Regs r{};
  r.ah = 0x52;
  IntCall(0x21, r);
  uint16_t block = PeekW(MakeFar(r.es, uint16_t(r.bx - 2)));
  for (;;) {
    uint8_t type = PeekB(MakeFar(block, 0));
    if (type != 'M' && type != 'Z') return 0;
    if (PeekW(MakeFar(block, 1)) == block + 1 && NameIs(block, name)) return block;
    if (type == 'Z') return 0;
    block = uint16_t(block + PeekW(MakeFar(block, 3)) + 1);
  }
}

}  // namespace

RUNTIME_PROGRAM_NAME("STACKUSE");

void ProgramMain() {
  char name[9], file[64];
  Argument(0, name, sizeof name);
  uint16_t bottom = HexArgument(1), top = HexArgument(2);
  Argument(3, file, sizeof file);
  uint16_t block = FindBlock(name);
  if (block == 0) Halt(3);
  uint16_t psp = uint16_t(block + 1), lowest = top;
  for (uint16_t at = bottom; at < top; at = uint16_t(at + 2)) {
    if (PeekW(MakeFar(psp, at)) != StackFillWord) {
      lowest = at;
      break;
    }
  }
  char text[8];
  uint16_t used = uint16_t(top - lowest), n = 0;
  char digits[6];
  do digits[n++] = char('0' + used % 10);
  while ((used /= 10) != 0);
  for (uint16_t i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n++] = '\r';
  text[n++] = '\n';
  int32_t handle = CreateFile(file, 0);
  if (handle < 0) Halt(2);
  bool ok = WriteFile(uint16_t(handle), text, n) == n;
  CloseHandle(uint16_t(handle));
  Halt(ok ? 0 : 2);
}

// SQUEEZE.COM PARAGRAPHS PROGRAM [ARGUMENT]: runs PROGRAM (a .COM) in a memory block of only
// PARAGRAPHS (hexadecimal) paragraphs and ends with its exit code, or with 250 when DOS would
// not start it. DOS gives a .COM the largest free block: we keep the least we need, take all
// free memory but the PARAGRAPHS + 1 at the top, and so leave that as the largest block.
#include "platform/intcall.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "../../doshelpers/command_line.h"

namespace {

struct [[gnu::packed]] ExecBlock {
  uint16_t Environment;
  FarPtr CommandTail;
  FarPtr Fcb1;
  FarPtr Fcb2;
};
static_assert(sizeof(ExecBlock) == 14);

char Program[64];
uint8_t Tail[20];
ExecBlock Exec;

Regs Dos(uint8_t ah) {
  Regs r{};
  r.ah = ah;
  r.ds = r.es = OwnSegment();
  return r;
}

}  // namespace

RUNTIME_PROGRAM_NAME("SQUEEZE");

void ProgramMain() {
  uint16_t paragraphs = HexArgument(0);
  Argument(1, Program, sizeof Program);
  char argument[16];
  Argument(2, argument, sizeof argument);

  Regs r = Dos(0x4A);
  r.bx = uint16_t(uintptr_t(HeapParagraphs));
  IntCall(0x21, r);
  r = Dos(0x48);
  r.bx = 0xFFFF;
  IntCall(0x21, r);
  uint16_t largest = r.bx;
  if (largest <= paragraphs + 1) Halt(250);
  r = Dos(0x48);
  r.bx = uint16_t(largest - paragraphs - 1);
  IntCall(0x21, r);
  if (r.flags & FlagCarry) Halt(250);

  uint8_t n = 0;
  if (argument[0] != 0) {
    Tail[1 + n++] = ' ';
    for (const char* p = argument; *p; ++p) Tail[1 + n++] = uint8_t(*p);
  }
  Tail[0] = n;
  Tail[1 + n] = '\r';
  Exec = ExecBlock{0, NearToFar(Tail), MakeFar(PrefixSegment, 0x5C), MakeFar(PrefixSegment, 0x6C)};
  r = Dos(0x4B);
  r.dx = uint16_t(uintptr_t(Program));
  r.bx = uint16_t(uintptr_t(&Exec));
  IntCall(0x21, r);
  if (r.flags & FlagCarry) Halt(250);
  r = Dos(0x4D);
  IntCall(0x21, r);
  Halt(r.al);
}

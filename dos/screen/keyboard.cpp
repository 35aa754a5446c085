// Waiting for a key politely: between polls DOS's idle interrupt lets resident programs
// (and our own pop-up manager) run.
#include "screen/screen.h"
#include "platform/intcall.h"

// One set of registers throughout: the idle interrupt gets those the key check returned
// (no handler of it may depend on them: DOS issues it with whatever it holds), and its
// handlers give them back.
uint16_t ReadKeyWord() {
  Regs r{};
  for (;;) {
    r.ah = 0x01;
    IntCall(0x16, r);
    if ((r.flags & FlagZero) == 0) break;
    IntCall(0x28, r);
  }
  r.ah = 0x00;
  IntCall(0x16, r);
  return r.ax;
}

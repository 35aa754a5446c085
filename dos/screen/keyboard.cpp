// Waiting for a key politely: between polls DOS's idle interrupt lets resident programs
// (and our own pop-up manager) run.
#include "screen/screen.h"
#include "platform/bios.h"
#include "platform/intcall.h"

uint16_t ReadKeyWord() {
  uint16_t key;
  while (!BiosKeyAvailable(&key)) {
    Regs r{};
    IntCall(0x28, r);
  }
  return BiosReadKey();
}

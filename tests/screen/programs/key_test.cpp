// KEYTEST.COM: ReadKeyWord waiting politely. Our interrupt 28h handler counts the idle calls
// and, at the third, puts Enter into the keyboard buffer (interrupt 16h function 05h), so the
// wait ends there. Then WaitMs(1000) is timed in BIOS ticks and reported.
// Exit code 0; 1 when the key read is not the one put in; 2 when the idle calls were not 3.
#include "platform/dos_services.h"
#include "platform/bios.h"
#include "screen/screen.h"
#include "runtime/runtime.h"

extern "C" void IdleEntry();
extern "C" volatile uint16_t IdleCalls;

namespace {

void Say(const char* s) {
  for (; *s; ++s) DirectConsoleOut(*s);
}

void SayNumber(uint16_t v) {
  char digits[6];
  int n = 0;
  do digits[n++] = char('0' + v % 10);
  while ((v /= 10) != 0);
  while (n > 0) DirectConsoleOut(digits[--n]);
}

}  // namespace

RUNTIME_PROGRAM_NAME("KEYTEST");

void ProgramMain() {
  FarPtr previousIdle = GetVector(0x28);
  SetVector(0x28, NearToFar(reinterpret_cast<const void*>(IdleEntry)));
  uint16_t key = ReadKeyWord();
  uint16_t calls = IdleCalls;
  SetVector(0x28, previousIdle);

  uint16_t start = PeekW(BiosTickCount);
  WaitMs(1000);
  uint16_t ticks = uint16_t(PeekW(BiosTickCount) - start);
  Say("key ");
  SayNumber(key);
  Say(", idle calls ");
  SayNumber(calls);
  Say(", WaitMs(1000) took ");
  SayNumber(ticks);
  Say(" ticks\r\n");
  if (key != 0x1C0D) Halt(1);
  Halt(calls == 3 ? 0 : 2);
}

// EXITTEST.COM: the run time's end sequence seen from a program. The command-line letter picks
// the end: none = Halt(7), D = a divide error, B = DOS's Ctrl-Break call. Three exit
// procedures report through DOS (so the output can be redirected) in the order they run.
#include "runtime/runtime.h"
#include "platform/dos_services.h"
#include "platform/farptr.h"
#include "../../doshelpers/command_line.h"
#include "platform/startup.h"

extern "C" void FaultingDivide();

namespace {

FarPtr Saved[3];

void Say(const char* s) {
  for (; *s; ++s) DirectConsoleOut(*s);
}

void ExitA() {
  ExitChainHead = Saved[0];
  Say("exit procedure A\r\n");
}
void ExitB() {
  ExitChainHead = Saved[1];
  Say("exit procedure B\r\n");
}
void ExitC() {
  ExitChainHead = Saved[2];
  Say("exit procedure C\r\n");
}

}  // namespace

RUNTIME_PROGRAM_NAME("EXITTEST");

STARTUP_CODE void ProgramMain() {
  Saved[0] = LinkExitProc(ExitA);
  Saved[1] = LinkExitProc(ExitB);
  Saved[2] = LinkExitProc(ExitC);
  switch (CommandLetter()) {
    case 'D': FaultingDivide(); break;
    case 'B': asm volatile("int $0x23"); break;
  }
  Halt(7);
}

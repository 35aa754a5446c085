// The exit chain and the termination sequence every end of the program but going resident
// runs through.
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

FarPtr ExitChainHead;
uint8_t ExitCode;
uint8_t ErrorCode;
FarPtr ErrorAddr;

STARTUP_CODE FarPtr LinkExitProc(ExitProc proc) {
  FarPtr previous = ExitChainHead;
  ExitChainHead = MakeFar(OwnSegment(), uint16_t(uintptr_t(proc)));
  return previous;
}

namespace {

// Written once, as the program ends: the figures go into their places in the text itself,
// over zeros that stand for their leading ones.
char RunErrorText[] = "Runtime error 000 at 0000:0000.\r\n";
constexpr uint8_t RunErrorCodeEnd = sizeof "Runtime error 000" - 1;
constexpr uint8_t RunErrorSegmentEnd = sizeof "Runtime error 000 at 0000" - 1;
constexpr uint8_t RunErrorOffsetEnd = sizeof "Runtime error 000 at 0000:0000" - 1;

uint8_t* RunErrorAt(uint8_t place) { return reinterpret_cast<uint8_t*>(RunErrorText + place); }

[[noreturn]] void Terminate() {
  RunExitChain();
  RestoreSavedVectors();
  if (ErrorCode != 0) {
    // Through DOS rather than the screen library: the message must reach a redirected
    // standard output and must not depend on the state the error left the screen in.
    DigitsBefore(RunErrorAt(RunErrorCodeEnd), ErrorCode, 10);
    DigitsBefore(RunErrorAt(RunErrorSegmentEnd), ErrorAddr.Segment, 16);
    DigitsBefore(RunErrorAt(RunErrorOffsetEnd), ErrorAddr.Offset, 16);
    for (const char* c = RunErrorText; *c != 0; ++c) DirectConsoleOut(*c);
  }
  TerminateProcess(ExitCode);
}

}  // namespace

void Halt(uint8_t exitCode) {
  ExitCode = exitCode;
  Terminate();
}

void RunError(uint8_t errorCode, FarPtr address) {
  // Counted from the paragraph after the PSP, as a linker map of the program shows addresses.
  uint16_t imageSegment = uint16_t(PrefixSegment + 0x10);
  if (address.Segment == PrefixSegment && address.Offset >= 0x100)
    ErrorAddr = MakeFar(0, uint16_t(address.Offset - 0x100));
  else
    ErrorAddr = MakeFar(uint16_t(address.Segment - imageSegment), address.Offset);
  ErrorCode = errorCode;
  ExitCode = errorCode;
  Terminate();
}

void RuntimeDivideError(FarPtr address) { RunError(DivideErrorCode, address); }
void RuntimeCtrlBreak() { Halt(CtrlBreakExitCode); }

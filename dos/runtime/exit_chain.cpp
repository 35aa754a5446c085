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

void WriteDosText(const char* s) {
  for (; *s; ++s) DirectConsoleOut(*s);
}

void WriteDecimal3(uint8_t value) {
  DirectConsoleOut(char('0' + value / 100));
  DirectConsoleOut(char('0' + value / 10 % 10));
  DirectConsoleOut(char('0' + value % 10));
}

void WriteHex4(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    uint8_t digit = (value >> shift) & 15;
    DirectConsoleOut(char(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

[[noreturn]] void Terminate() {
  RunExitChain();
  RestoreSavedVectors();
  if (ErrorCode != 0) {
    // Through DOS rather than the screen library: the message must reach a redirected
    // standard output and must not depend on the state the error left the screen in.
    WriteDosText("Runtime error ");
    WriteDecimal3(ErrorCode);
    WriteDosText(" at ");
    WriteHex4(ErrorAddr.Segment);
    DirectConsoleOut(':');
    WriteHex4(ErrorAddr.Offset);
    WriteDosText(".\r\n");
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

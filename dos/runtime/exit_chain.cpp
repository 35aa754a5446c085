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

// value's digits from the place of `unit` (100 for three decimal digits, 1000h for four hex
// ones) down, leading zeros included.
void WriteDigits(uint16_t value, uint16_t unit, uint8_t base) {
  for (; unit != 0; unit = uint16_t(unit / base)) {
    const uint8_t digit = uint8_t(value / unit % base);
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
    WriteDigits(ErrorCode, 100, 10);
    WriteDosText(" at ");
    WriteDigits(ErrorAddr.Segment, 0x1000, 16);
    DirectConsoleOut(':');
    WriteDigits(ErrorAddr.Offset, 0x1000, 16);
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

// MONPROBE.COM: the run time and the usage monitor without the rest of TALLEX, so that the
// monitor's operations can be driven one by one. The first letter of the command tail picks
// what it does; every figure it prints is a line the scenarios read back from the screen.
//   (none)  end at once                  E  end through Halt(1)
//   D       a deep call, held for ticks  H  allocate 1000 heap bytes, free them
//   R       SetSampleRate 18, 0, 1024    I  InstallSampler and RemoveSampler twice each
//   W       wait for a key, then end     K  go resident without the exit chain
#include "monitor/monitor.h"
#include "monitor/monitor_state.h"
#include "platform/dos_services.h"
#include "platform/farptr.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "runtime/pstring.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "platform/startup.h"

namespace {
constexpr FarPtr TimerVectorEntry = MakeFar(0, 0x20);

void WriteNumber(int32_t value) {
  uint8_t digits[12];
  NumberToText(digits, value);
  WriteStr(digits);
}

void WriteHex(uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) {
    const uint8_t digit = (value >> shift) & 15;
    WriteChar(char(digit < 10 ? '0' + digit : 'A' + digit - 10));
  }
}

void WriteFar(FarPtr p) {
  WriteHex(p.Segment);
  WriteChar(':');
  WriteHex(p.Offset);
}

uint16_t TicksSeen() { return *static_cast<volatile uint16_t*>(&Monitor.TickCount); }

// Returns once the sampler has run at least twice, so that one sample fell after the caller's
// state was in place.
void WaitForSamples() {
  for (int seen = 0; seen < 2;) {
    const uint16_t before = TicksSeen();
    while (TicksSeen() == before) {
    }
    ++seen;
  }
}

// "rate R: divisor D, ticks T, count C"
STARTUP_CODE void ShowRate(uint16_t rate) {
  SetSampleRate(rate);
  const uint16_t count = TicksSeen();
  WriteCStr("rate ");
  WriteNumber(rate);
  WriteCStr(": divisor ");
  WriteNumber(Monitor.TimerDivisor);
  WriteCStr(", ticks ");
  WriteNumber(Monitor.TicksPerBiosTick);
  WriteCStr(", count ");
  WriteNumber(count);
  WriteLn();
}

// "NAME: vector V, previous P, installed B"
void ShowSampler(const char* name) {
  WriteCStr(name);
  WriteCStr(": vector ");
  WriteFar(PeekFar(TimerVectorEntry));
  WriteCStr(", previous ");
  WriteFar(Monitor.PrevTimerHandler);
  WriteCStr(", installed ");
  WriteNumber(Monitor.SamplerInstalled);
  WriteLn();
}

// A frame of a known size held while the sampler looks at it. "deep call: N" is how far below
// the monitor's starting point the frame reaches: every sample taken in it is at least that deep.
__attribute__((noinline)) void DeepCall() {
  volatile uint8_t frame[1000];
  frame[0] = 1;
  frame[sizeof frame - 1] = 1;
  WaitForSamples();
  WriteCStr("deep call: ");
  WriteNumber(uint16_t(Monitor.StackStart - uint16_t(reinterpret_cast<uintptr_t>(&frame[0]))));
  WriteLn();
}

char CommandLetter() {
  const FarPtr tail = MakeFar(PrefixSegment, 0x80);
  const uint8_t length = PeekB(tail);
  for (uint8_t i = 1; i <= length; ++i) {
    const char c = char(PeekB(FarAdd(tail, i)));
    if (c != ' ' && c != '\t') return char(c & ~0x20);
  }
  return 0;
}
}  // namespace

RUNTIME_PROGRAM_NAME("MONPROBE");
// The heap case's 1,000-byte block.
RUNTIME_KEEPS_HEAP(63);

STARTUP_CODE void ProgramMain() {
  WriteCStr("probe start: ");
  WriteFar(NearToFar(reinterpret_cast<const void*>(&SampleTick)));
  WriteCStr(", timer found raised ");
  WriteNumber(Monitor.TimerFoundRaised);
  WriteLn();
  switch (CommandLetter()) {
    case 'E': Halt(1);
    case 'D': DeepCall(); break;
    case 'H': {
      const FarPtr block = HeapAlloc(1000);
      WaitForSamples();
      HeapFree(block, 1000);
      break;
    }
    case 'R':
      WaitForSamples();
      ShowRate(18);
      ShowRate(0);
      ShowRate(1024);
      break;
    case 'I':
      ShowSampler("start");
      InstallSampler();
      ShowSampler("install");
      RemoveSampler();
      ShowSampler("remove");
      RemoveSampler();
      ShowSampler("remove");
      InstallSampler();
      ShowSampler("install");
      break;
    case 'W':
      WriteCStr("waiting");
      WriteLn();
      ReadKeyWord();
      break;
    case 'K':
      WriteCStr("resident");
      WriteLn();
      RestoreSavedVectors();
      KeepResident(0, uint16_t(HeapOrigin.Segment - PrefixSegment));
      break;
  }
}

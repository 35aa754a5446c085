// A resident program of the tests' own, on the same manager as TALLEX, with one pop-up for
// each kind of dispatch the scenarios check. The command tail is the name it registers under.
#include "popup_probe.h"
#include "popup/going_resident.h"
#include "popup/popup_table.h"
#include "popup/dispatch.h"
#include "popup/machine_state.h"
#include "popup/module_registry.h"
#include "platform/dos_services.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "platform/startup.h"

PopupProbe Probe;

namespace {
constexpr uint8_t AltLeftShift = 0x0A;
constexpr uint16_t Key(uint8_t shifts, uint8_t scan) { return uint16_t(shifts << 8 | scan); }

uint8_t Name[16];
uint8_t Stacks[7][768];
FarPtr StackTopOf(int i) { return NearToFar(Stacks[i] + sizeof Stacks[i]); }

void RecordMachine() {
  uint16_t ss, ds, es;
  uint32_t esp, eflags;
  asm volatile("movw %%ss, %0\n\tmovw %%ds, %1\n\tmovw %%es, %2\n\tmovl %%esp, %3\n\tpushfl\n\tpopl %4"
               : "=r"(ss), "=r"(ds), "=r"(es), "=r"(esp), "=r"(eflags));
  Probe.Ss = ss;
  Probe.Ds = ds;
  Probe.Es = es;
  Probe.Sp = uint16_t(esp);
  Probe.EspHigh = uint16_t(esp >> 16);
  Probe.Eflags = eflags;
  Probe.InDosAtEntry = ReadInDosFlag();
}

// Uses DOS: records the context it runs in, then changes it, so that the scenarios can see
// the interrupted program get its own back.
ASM_LINKAGE void DosPopup(FarPtr) {
  RecordMachine();
  Probe.Psp = GetCurrentPsp();
  Probe.Dta = AsDword(GetDta());
  Probe.BreakChecking = GetBreakCheck();
  Probe.Vector1B = AsDword(GetVector(0x1B));
  Probe.Vector23 = AsDword(GetVector(0x23));
  Probe.Vector24 = AsDword(GetVector(0x24));
  Probe.Vector34 = AsDword(GetVector(0x34));
  Probe.Vector3F = AsDword(GetVector(0x3F));
  SetDta(MakeFar(0x1234, 0x0080));
  SetBreakCheck(true);
  SetVector(0x23, MakeFar(0x1234, 0x5678));
  ++Probe.Runs[1];
}

ASM_LINKAGE void PlainPopup(FarPtr) {
  RecordMachine();
  ++Probe.Runs[2];
}

// The interrupted code resumes with this AX; the flags word is the dispatcher's own.
ASM_LINKAGE void AxPopup(FarPtr registers) {
  PokeW(registers, 0x002A);
  PokeW(FarAdd(registers, 18), 0);
  ++Probe.Runs[3];
}

ASM_LINKAGE void FilePopup(FarPtr) {
  Probe.FileResult = CreateFile("A:\\PROBE.TXT", 0);
  Probe.IoResult1 = PopupIoResult();
  Probe.IoResult2 = PopupIoResult();
  ++Probe.Runs[4];
}

ASM_LINKAGE void HaltPopup(FarPtr) {
  ++Probe.Runs[5];
  Halt(7);
}
}  // namespace

// Ends the program from a stack in another segment, through the run time's Ctrl-Break entry:
// it moves from the stack it was given onto the one at ForeignStackTop.
extern "C" ASM_LINKAGE void ForeignStackHaltPopup(FarPtr);
extern "C" FarPtr ForeignStackTop;
FarPtr ForeignStackTop;

RUNTIME_PROGRAM_NAME("POPTEST");
// The foreign stack's 512 bytes and the 16 paragraphs kept above the paragraphs in use.
RUNTIME_KEEPS_HEAP(48);

STARTUP_CODE void ProgramMain() {
  uint8_t tailLength = PeekB(MakeFar(PrefixSegment, 0x80));
  uint8_t n = 0;
  for (uint8_t i = 0; i < tailLength && n < sizeof Name - 1; ++i) {
    uint8_t c = PeekB(MakeFar(PrefixSegment, uint16_t(0x81 + i)));
    if (c != ' ' && c != '\r') Name[1 + n++] = c;
  }
  if (n == 0) {
    const char* fallback = "POPTEST";
    while (fallback[n]) {
      Name[1 + n] = uint8_t(fallback[n]);
      ++n;
    }
  }
  Name[0] = n;
  RegisterModule(NearToFar(Name), NilPtr);

  FarPtr foreignStack = HeapAlloc(512);
  ForeignStackTop = MakeFar(foreignStack.Segment, uint16_t(foreignStack.Offset + 512));
  DefinePopup(Key(AltLeftShift, 0x20), DosPopup, StackTopOf(0), true);               // D
  DefinePopup(Key(AltLeftShift, 0x31), PlainPopup, StackTopOf(1), false);            // N
  DefinePopup(Key(AltLeftShift, 0x1E), AxPopup, StackTopOf(2), false);               // A
  DefinePopup(Key(AltLeftShift, 0x21), FilePopup, StackTopOf(3), true);              // F
  DefinePopup(Key(AltLeftShift, 0x12), HaltPopup, StackTopOf(4), true);              // E
  DefinePopup(Key(AltLeftShift, 0x2D), ForeignStackHaltPopup, StackTopOf(6), true);  // X
  DefinePopup(Key(0x08, 0x57), PlainPopup, StackTopOf(5), false);                    // Alt+F11: past 53h
  DefinePopup(Key(0x00, 0x2C), PlainPopup, StackTopOf(5), false);                    // Z, no shift mask
  PopupsOn();
  StayResident(uint16_t(ParagraphsInUse() + 16), 0);
  Halt(3);
}

// DOS services over IntCall. Each wrapper fills only the registers its function reads.
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "platform/startup.h"

namespace {

// One copy of the call for every wrapper: AX, BX and DX as given, DS and ES as given (ours
// unless the function takes a far pointer in them), every other register zero.
[[gnu::noinline]] const Regs& DosCallIn(Regs& r, uint16_t ax, uint16_t bx, uint16_t dx, uint16_t ds, uint16_t es) {
  r = Regs{};
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  r.ds = ds;
  r.es = es;
  IntCall(0x21, r);
  return r;
}

const Regs& DosCall(Regs& r, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  const uint16_t own = OwnSegment();
  return DosCallIn(r, ax, bx, dx, own, own);
}

int32_t ResultOrError(const Regs& r) { return (r.flags & FlagCarry) ? -int32_t(r.ax) : int32_t(r.ax); }

// The functions that answer with a far pointer in ES:BX.
FarPtr FarResult(uint16_t ax) {
  Regs r;
  DosCall(r, ax);
  return MakeFar(r.es, r.bx);
}

// The functions that take a far pointer in DS:DX. Out of line, like the setters below that the
// DOS context switch calls twice: one copy of the call is smaller than one at every use.
[[gnu::noinline]] void CallWithFar(uint16_t ax, FarPtr p) {
  Regs r;
  DosCallIn(r, ax, 0, p.Offset, p.Segment, OwnSegment());
}

}  // namespace

FarPtr GetVector(uint8_t vector) { return FarResult(uint16_t(0x3500 | vector)); }
void SetVector(uint8_t vector, FarPtr handler) { CallWithFar(uint16_t(0x2500 | vector), handler); }
FarPtr GetDta() { return FarResult(0x2F00); }
[[gnu::noinline]] void SetDta(FarPtr dta) { CallWithFar(0x1A00, dta); }

STARTUP_CODE uint16_t GetDosVersion() {
  Regs r;
  DosCall(r, 0x3000);
  return uint16_t(r.al << 8 | r.ah);
}

STARTUP_CODE FarPtr GetInDosPtr() { return FarResult(0x3400); }

bool GetBreakCheck() {
  Regs r;
  return DosCall(r, 0x3300).dl != 0;
}

[[gnu::noinline]] void SetBreakCheck(bool on) {
  Regs r;
  DosCall(r, 0x3301, 0, on);
}

uint16_t GetCurrentPsp() {
  Regs r;
  return DosCall(r, 0x5100).bx;
}

[[gnu::noinline]] void SetCurrentPsp(uint16_t psp) {
  Regs r;
  DosCall(r, 0x5000, psp);
}

void DirectConsoleOut(char c) {
  Regs r;
  DosCall(r, 0x0600, 0, uint8_t(c));
}

STARTUP_CODE void KeepResident(uint8_t exitCode, uint16_t paragraphs) {
  Regs r;
  DosCall(r, uint16_t(0x3100 | exitCode), 0, paragraphs);
}

void TerminateProcess(uint8_t exitCode) {
  Regs r;
  DosCall(r, uint16_t(0x4C00 | exitCode));
  __builtin_unreachable();
}

void CloseHandle(uint16_t handle) {
  Regs r;
  DosCall(r, 0x3E00, handle);
}

void FreeMemoryBlock(uint16_t segment) {
  Regs r;
  DosCallIn(r, 0x4900, 0, 0, OwnSegment(), segment);
}

// These two take CX as well.
int32_t CreateFile(const char* asciizName, uint16_t attributes) {
  Regs r{};
  r.ah = 0x3C;
  r.cx = attributes;
  r.dx = uint16_t(uintptr_t(asciizName));
  r.ds = r.es = OwnSegment();
  IntCall(0x21, r);
  return ResultOrError(r);
}

int32_t WriteFile(uint16_t handle, const void* data, uint16_t n) {
  Regs r{};
  r.ah = 0x40;
  r.bx = handle;
  r.cx = n;
  r.dx = uint16_t(uintptr_t(data));
  r.ds = r.es = OwnSegment();
  IntCall(0x21, r);
  return ResultOrError(r);
}

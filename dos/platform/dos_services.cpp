// DOS services over IntCall. Each wrapper fills only the registers its function reads.
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "platform/startup.h"

namespace {

// One copy of the call for every wrapper: AX as given, BX from the high word of the same
// argument (so that all three travel in registers), DX as given, DS and ES ours, every other
// register zero.
[[gnu::noinline]] const Regs& DosCall(Regs& r, uint32_t bxAx, uint16_t dx = 0) {
  r = Regs{};
  r.ax = uint16_t(bxAx);
  r.bx = uint16_t(bxAx >> 16);
  r.dx = dx;
  r.ds = r.es = OwnSegment();
  IntCall(0x21, r);
  return r;
}

constexpr uint32_t WithBx(uint16_t ax, uint16_t bx) { return uint32_t(bx) << 16 | ax; }

// AX is widened before the sign is applied, so a count of 65535 stays positive, while carry with
// AX = 5 gives -5.
int32_t ResultOrError(const Regs& r) { return (r.flags & FlagCarry) ? -int32_t(r.ax) : int32_t(r.ax); }

// The functions that answer with a far pointer in ES:BX.
FarPtr FarResult(uint16_t ax) {
  Regs r;
  DosCall(r, ax);
  return MakeFar(r.es, r.bx);
}

// The functions that take a far pointer in DS:DX, and ES where one takes a segment there (ours
// elsewhere). Out of line, like the setters below that the DOS context switch calls twice: one
// copy of the call is smaller than one at every use.
[[gnu::noinline]] void CallWithFar(uint16_t ax, FarPtr p, uint16_t es = OwnSegment()) {
  Regs r{};
  r.ax = ax;
  r.dx = p.Offset;
  r.ds = p.Segment;
  r.es = es;
  IntCall(0x21, r);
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
  DosCall(r, 0x3301, on);
}

uint16_t GetCurrentPsp() {
  Regs r;
  return DosCall(r, 0x5100).bx;
}

[[gnu::noinline]] void SetCurrentPsp(uint16_t psp) {
  Regs r;
  DosCall(r, WithBx(0x5000, psp));
}

void DirectConsoleOut(char c) {
  Regs r;
  DosCall(r, 0x0600, uint8_t(c));
}

STARTUP_CODE void KeepResident(uint8_t exitCode, uint16_t paragraphs) {
  Regs r;
  DosCall(r, uint16_t(0x3100 | exitCode), paragraphs);
}

void TerminateProcess(uint8_t exitCode) {
  Regs r;
  DosCall(r, uint16_t(0x4C00 | exitCode));
  __builtin_unreachable();
}

void CloseHandle(uint16_t handle) {
  Regs r;
  DosCall(r, WithBx(0x3E00, handle));
}

void FreeMemoryBlock(uint16_t segment) { CallWithFar(0x4900, MakeFar(OwnSegment(), 0), segment); }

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

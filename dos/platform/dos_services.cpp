// DOS services over IntCall. Each wrapper fills only the registers its function reads.
#include "platform/dos_services.h"
#include "platform/intcall.h"
#include "platform/startup.h"

namespace {

// Clears every register first, then points DS and ES at our own segment, so a wrapper can pass a
// near address in DX alone. Wrappers that need another segment overwrite DS or ES afterwards.
Regs DosCall(uint8_t ah, uint8_t al = 0) {
  Regs r{};
  r.ah = ah;
  r.al = al;
  r.ds = OwnSegment();
  r.es = r.ds;
  return r;
}

// AX is widened before the sign is applied, so a count of 65535 stays positive, while carry with
// AX = 5 gives -5.
int32_t ResultOrError(const Regs& r) { return (r.flags & FlagCarry) ? -int32_t(r.ax) : int32_t(r.ax); }

// The functions that answer with a far pointer in ES:BX.
FarPtr FarResult(uint8_t ah, uint8_t al = 0) {
  Regs r = DosCall(ah, al);
  IntCall(0x21, r);
  return MakeFar(r.es, r.bx);
}

// The functions that take a far pointer in DS:DX.
void CallWithFar(uint8_t ah, uint8_t al, FarPtr p) {
  Regs r = DosCall(ah, al);
  r.dx = p.Offset;
  // Must follow DosCall, which has already set DS to our own segment.
  r.ds = p.Segment;
  IntCall(0x21, r);
}

}  // namespace

FarPtr GetVector(uint8_t vector) { return FarResult(0x35, vector); }
void SetVector(uint8_t vector, FarPtr handler) { CallWithFar(0x25, vector, handler); }
FarPtr GetDta() { return FarResult(0x2F); }
void SetDta(FarPtr dta) { CallWithFar(0x1A, 0, dta); }

STARTUP_CODE uint16_t GetDosVersion() {
  Regs r = DosCall(0x30);
  IntCall(0x21, r);
  // DOS answers with the major number in AL and the minor in AH; swapping them lets versions be
  // compared as plain integers, 0300h < 030Ah.
  return uint16_t(r.al << 8 | r.ah);
}

STARTUP_CODE FarPtr GetInDosPtr() { return FarResult(0x34); }

bool GetBreakCheck() {
  Regs r = DosCall(0x33, 0x00);
  IntCall(0x21, r);
  return r.dl != 0;
}

void SetBreakCheck(bool on) {
  Regs r = DosCall(0x33, 0x01);
  r.dl = on;
  IntCall(0x21, r);
}

uint16_t GetCurrentPsp() {
  Regs r = DosCall(0x51);
  IntCall(0x21, r);
  return r.bx;
}

void SetCurrentPsp(uint16_t psp) {
  Regs r = DosCall(0x50);
  r.bx = psp;
  IntCall(0x21, r);
}

void DirectConsoleOut(char c) {
  Regs r = DosCall(0x06);
  r.dl = uint8_t(c);
  IntCall(0x21, r);
}

STARTUP_CODE void KeepResident(uint8_t exitCode, uint16_t paragraphs) {
  Regs r = DosCall(0x31, exitCode);
  r.dx = paragraphs;
  IntCall(0x21, r);
}

void TerminateProcess(uint8_t exitCode) {
  Regs r = DosCall(0x4C, exitCode);
  IntCall(0x21, r);
  // Function 4Ch does not come back, so no return path is needed here.
  __builtin_unreachable();
}

void CloseHandle(uint16_t handle) {
  Regs r = DosCall(0x3E);
  r.bx = handle;
  IntCall(0x21, r);
}

void FreeMemoryBlock(uint16_t segment) {
  Regs r = DosCall(0x49);
  // Replaces the own segment DosCall put in ES, which would otherwise name our own block.
  r.es = segment;
  IntCall(0x21, r);
}

int32_t CreateFile(const char* asciizName, uint16_t attributes) {
  Regs r = DosCall(0x3C);
  r.cx = attributes;
  r.dx = uint16_t(uintptr_t(asciizName));
  IntCall(0x21, r);
  return ResultOrError(r);
}

int32_t WriteFile(uint16_t handle, const void* data, uint16_t n) {
  Regs r = DosCall(0x40);
  r.bx = handle;
  r.cx = n;
  r.dx = uint16_t(uintptr_t(data));
  IntCall(0x21, r);
  // A full disk does not set carry: the result is then a count smaller than n, so callers must
  // compare it with n as well as test for a negative.
  return ResultOrError(r);
}

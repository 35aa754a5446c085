// WORKLOAD.COM: the foreground program of the torture run. From the seed in its command tail
// (eight hex digits) it draws one phase after another: computation that must come out the
// same twice, files written, read back and compared on C: and A:, console output through
// every DOS and BIOS path, BIOS sector transfers on A: and on the hard disk, keys read
// through the BIOS and DOS while the scenario types them, and keyboard polls. What it does
// and what it found is on its Board; the first failed check ends it with that check's number.
#include "platform/asm_linkage.h"
#include "platform/farptr.h"
#include "platform/intcall.h"
#include "runtime/runtime.h"
#include "workload_board.h"

extern "C" {
WorkloadBoard Board;
ASM_LINKAGE uint8_t ComputeTwice(uint32_t seed, uint32_t iterations);
void CritHandler();
}

namespace {

WorkloadBoard& Shared() { return Board; }
// The scenario writes it while we run.
bool StopAsked() { return *static_cast<volatile uint8_t*>(&Board.StopFlag); }

uint32_t State = 1;
uint32_t Next() {
  State ^= State << 13;
  State ^= State >> 17;
  State ^= State << 5;
  return State;
}
uint32_t Below(uint32_t n) { return Next() % n; }

[[noreturn]] void Fail(uint8_t check, uint32_t detail) {
  Shared().FailDetail = detail;
  Shared().FailedCheck = check;
  Halt(check);
}

uint32_t SeedFromTail() {
  uint8_t length = PeekB(MakeFar(PrefixSegment, 0x80));
  uint32_t seed = 0;
  for (uint8_t i = 0; i < length; ++i) {
    uint8_t c = PeekB(MakeFar(PrefixSegment, uint16_t(0x81 + i)));
    if (c >= '0' && c <= '9')
      seed = seed << 4 | uint32_t(c - '0');
    else if (c >= 'A' && c <= 'F')
      seed = seed << 4 | uint32_t(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      seed = seed << 4 | uint32_t(c - 'a' + 10);
  }
  return seed ? seed : 1;
}

Regs Dos(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r{};
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.ds = OwnSegment();
  r.es = OwnSegment();
  IntCall(0x21, r);
  return r;
}
bool Failed(const Regs& r) { return r.flags & FlagCarry; }

// ---- files ----

constexpr uint16_t MaxFile = 4096;
uint8_t Written[MaxFile];
uint8_t ReadBack[MaxFile + 16];

void Fill(uint8_t* p, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) p[i] = uint8_t(Next() >> 11);
}

// A DOS call on A: may fail only through our critical-error handler's answer (error 53h);
// on C: it may not fail at all. False: give the round trip up.
// Fails with the function (high word) and the error code (low word) as detail.
bool CallOk(const Regs& r, bool floppy, uint8_t function) {
  if (!Failed(r)) return true;
  if (floppy && r.ax == 0x53) {
    ++Shared().FailedFileCalls;
    return false;
  }
  Fail(floppy ? FAIL_FLOPPY_FILE_CALL : FAIL_FILE_CALL, uint32_t(function) << 16 | r.ax);
}

void FileRoundTrip(bool floppy) {
  const char* name = floppy ? "A:\\WORKA.DAT" : "C:\\WORKC.DAT";
  uint16_t size = uint16_t(1 + Below(MaxFile));
  Fill(Written, size);
  Regs r = Dos(0x3C00, 0, 0, uint16_t(uintptr_t(name)));
  if (!CallOk(r, floppy, 0x3C)) return;
  uint16_t handle = r.ax;
  for (uint16_t done = 0; done < size;) {
    uint16_t part = uint16_t(1 + Below(size - done));
    r = Dos(0x4000, handle, part, uint16_t(uintptr_t(Written + done)));
    if (!CallOk(r, floppy, 0x40)) {
      Dos(0x3E00, handle);
      return;
    }
    if (r.ax != part) Fail(floppy ? FAIL_FLOPPY_FILE_CALL : FAIL_FILE_CALL, 0x40000000u | r.ax);
    done = uint16_t(done + part);
  }
  if (!CallOk(Dos(0x3E00, handle), floppy, 0x3E)) return;
  r = Dos(0x3D00, 0, 0, uint16_t(uintptr_t(name)));
  if (!CallOk(r, floppy, 0x3D)) return;
  handle = r.ax;
  r = Dos(0x3F00, handle, uint16_t(size + 16), uint16_t(uintptr_t(ReadBack)));
  if (CallOk(r, floppy, 0x3F)) {
    if (r.ax != size) Fail(FAIL_FILE_DATA, 0x10000000u | r.ax);
    for (uint16_t i = 0; i < size; ++i)
      if (ReadBack[i] != Written[i]) Fail(FAIL_FILE_DATA, i);
    // Part of it again from a position of its own.
    uint16_t from = uint16_t(Below(size));
    r = Dos(0x4200, handle, 0, from);
    if (CallOk(r, floppy, 0x42)) {
      r = Dos(0x3F00, handle, 16, uint16_t(uintptr_t(ReadBack)));
      if (CallOk(r, floppy, 0x3F))
        for (uint16_t i = 0; i < r.ax; ++i)
          if (ReadBack[i] != Written[from + i]) Fail(FAIL_FILE_DATA, 0x20000000u | (from + i));
    }
  }
  Dos(0x3E00, handle);
  CallOk(Dos(0x4100, 0, 0, uint16_t(uintptr_t(name))), floppy, 0x41);
}

// ---- console ----

void Console() {
  static char line[] = "workload round ........ phase . $";
  uint32_t round = Shared().Rounds;
  for (int i = 0; i < 8; ++i) line[15 + i] = "0123456789ABCDEF"[(round >> (28 - 4 * i)) & 15];
  line[30] = char('0' + Shared().Phase);
  switch (Below(5)) {
    case 0: Dos(0x0900, 0, 0, uint16_t(uintptr_t(line))); break;
    case 1:
      for (int i = 0; line[i] != '$'; ++i) Dos(0x0200, 0, 0, uint8_t(line[i]));
      break;
    case 2:
      for (int i = 0; line[i] != '$'; ++i) Dos(0x0600, 0, 0, uint8_t(line[i]));
      break;
    case 3: Dos(0x4000, 1, 31, uint16_t(uintptr_t(line))); break;
    default:
      for (int i = 0; line[i] != '$'; ++i) {
        Regs r{};
        r.ax = uint8_t(line[i]);
        if (i & 1) {
          IntCall(0x29, r);
        } else {
          r.ah = 0x0E;
          r.bx = 0x0007;
          IntCall(0x10, r);
        }
      }
      break;
  }
  Dos(0x0200, 0, 0, '\r');
  Dos(0x0200, 0, 0, '\n');
}

// ---- BIOS sectors ----

uint8_t SectorsOut[4 * 512];
uint8_t SectorsIn[4 * 512];

// Up to three tries with a reset between them, as DOS and careful programs do.
bool DiskCall(uint8_t function, uint8_t drive, uint8_t count, uint16_t cx, uint8_t head, uint8_t* buffer,
              uint8_t& status) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Regs r{};
    r.ah = function;
    r.al = count;
    r.cx = cx;
    r.dh = head;
    r.dl = drive;
    r.bx = uint16_t(uintptr_t(buffer));
    r.es = OwnSegment();
    r.ds = OwnSegment();
    IntCall(0x13, r);
    status = r.ah;
    if (!Failed(r)) return true;
    ++Shared().DiskRetries;
    Regs reset{};
    reset.dl = drive;
    reset.ds = reset.es = OwnSegment();
    IntCall(0x13, reset);
  }
  return false;
}

void SectorRoundTrip(uint8_t drive) {
  Regs g{};
  g.ah = 0x08;
  g.dl = drive;
  g.ds = g.es = OwnSegment();
  IntCall(0x13, g);
  uint8_t status = 0;
  bool floppy = drive < 0x80;
  if (Failed(g)) {
    if (floppy) return;
    Fail(FAIL_HARD_DISK_CALL, 0x08000000u | g.ah);
  }
  uint16_t cylinders = uint16_t((g.ch | (g.cl & 0xC0) << 2) + 1);
  uint8_t sectors = g.cl & 0x3F, heads = uint8_t(g.dh + 1);
  uint8_t count = uint8_t(1 + Below(4));
  uint16_t cylinder = uint16_t(Below(cylinders));
  uint8_t head = uint8_t(Below(heads));
  uint8_t sector = uint8_t(1 + Below(uint32_t(sectors - count + 1)));
  uint16_t cx = uint16_t((cylinder & 0xFF) << 8 | (cylinder >> 2 & 0xC0) | sector);
  Fill(SectorsOut, uint16_t(count * 512));
  bool done = DiskCall(0x03, drive, count, cx, head, SectorsOut, status) &&
              DiskCall(0x02, drive, count, cx, head, SectorsIn, status);
  if (!done) {
    // The scenario makes A: not ready at times; the hard disk is always there.
    if (!floppy) Fail(FAIL_HARD_DISK_CALL, status);
    if (status != 0x80) Fail(FAIL_FLOPPY_CALL, status);
    ++Shared().DiskGiveUps;
    return;
  }
  for (uint16_t i = 0; i < count * 512; ++i)
    if (SectorsIn[i] != SectorsOut[i]) Fail(FAIL_DISK_DATA, uint32_t(drive) << 24 | i);
}

// ---- keys ----

enum KeyMethod : uint8_t {
  BiosWait,           // 16h/00h
  BiosWaitEnhanced,   // 16h/10h
  BiosPollThenRead,   // 16h/01h until a key, then 00h
  BiosPollEnhanced,   // 16h/11h, then 10h
  DosEcho,            // 21h/01h
  DosRaw,             // 21h/07h
  DosNoEcho,          // 21h/08h
  DosDirect,          // 21h/06h with DL = FFh until a key
  DosStatusThenRead,  // 21h/0Bh until a key, then 08h
  KeyMethodCount,
};

uint16_t Bios(uint8_t function, bool& zero) {
  Regs r{};
  r.ah = function;
  r.ds = r.es = OwnSegment();
  IntCall(0x16, r);
  zero = r.flags & FlagZero;
  return r.ax;
}

uint16_t ReadOneKey(uint8_t method) {
  bool zero;
  switch (method) {
    case BiosWait: return Bios(0x00, zero);
    case BiosWaitEnhanced: return Bios(0x10, zero);
    case BiosPollThenRead:
      do Bios(0x01, zero);
      while (zero);
      return Bios(0x00, zero);
    case BiosPollEnhanced:
      do Bios(0x11, zero);
      while (zero);
      return Bios(0x10, zero);
    case DosEcho: return uint8_t(Dos(0x0100).al);
    case DosRaw: return uint8_t(Dos(0x0700).al);
    case DosNoEcho: return uint8_t(Dos(0x0800).al);
    case DosDirect:
      for (;;) {
        Regs r = Dos(0x0600, 0, 0, 0xFF);
        if (!(r.flags & FlagZero)) return r.al;
      }
    default:
      while (Dos(0x0B00).al == 0) {
      }
      return uint8_t(Dos(0x0800).al);
  }
}

void Keys() {
  uint8_t method = uint8_t(Below(KeyMethodCount));
  Shared().KeyMethod = method;
  Shared().WantKeys = uint8_t(1 + Below(24));
  while (Shared().WantKeys) {
    uint16_t key = ReadOneKey(method);
    if (!key) Fail(FAIL_KEY_READ, method);
    uint16_t n = Shared().KeysRead;
    Shared().KeyLog[n % KEY_LOG_SIZE] = key;
    Shared().KeysRead = uint16_t(n + 1);
    Shared().WantKeys = uint8_t(Shared().WantKeys - 1);
  }
}

void Polls() {
  bool zero;
  for (uint32_t n = 4 + Below(40); n; --n) {
    switch (Below(5)) {
      case 0: Bios(0x01, zero); break;
      case 1: Bios(0x11, zero); break;
      case 2: Bios(0x02, zero); break;
      case 3: Bios(0x12, zero); break;
      default: Dos(0x0B00); break;
    }
    for (uint16_t spin = uint16_t(Below(2000)); spin; --spin) asm volatile("");
  }
}

}  // namespace

RUNTIME_PROGRAM_NAME("WORKLOAD");

void ProgramMain() {
  State = SeedFromTail();
  Regs r{};
  r.ax = 0x2524;
  r.dx = uint16_t(uintptr_t(&CritHandler));
  r.ds = r.es = OwnSegment();
  IntCall(0x21, r);
  while (!StopAsked()) {
    uint8_t phase = uint8_t(Below(PHASE_COUNT));
    Shared().Phase = phase;
    switch (phase) {
      case PhaseCompute: {
        uint8_t bad = ComputeTwice(Next(), 2000 + Below(30000));
        if (bad) Fail(uint8_t(FAIL_COMPUTE_FIRST + bad - 1), bad);
        break;
      }
      case PhaseFileC: FileRoundTrip(false); break;
      case PhaseFileA: FileRoundTrip(true); break;
      case PhaseConsole: Console(); break;
      case PhaseDiskA: SectorRoundTrip(0x00); break;
      case PhaseHardDisk: SectorRoundTrip(0x80); break;
      case PhaseKeys: Keys(); break;
      default: Polls(); break;
    }
    ++Shared().PhaseCounts[phase];
    ++Shared().Rounds;
  }
}

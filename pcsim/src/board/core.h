// The processor, the memory and the chips: Unicorn in real mode, the run loop that turns
// executed instructions into emulated time, the ports, and the interrupt controllers, timer,
// keyboard controller, speaker and disk drives behind them. The ROM's traps leave it through
// the trap table (TrapHandler); the BIOS, DOS and the interpreter reach it through CoreAccess.
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hardware/crtc.h"
#include "hardware/devices.h"
#include "hardware/system_port.h"
#include "pcsim/machine.h"
#include "rom_layout.h"

namespace pcsim {

// Fixed places in the emulated memory.
inline constexpr uint32_t kMemSize = 0x110000;  // 1 MiB and the area above it (A20 on)
// The processor's flags the BIOS and DOS set and test.
inline constexpr uint16_t kFlagCarry = 0x0001;
inline constexpr uint16_t kFlagZero = 0x0040;
inline constexpr uint16_t kFlagTrap = 0x0100;
inline constexpr uint16_t kFlagInterrupt = 0x0200;
// The IRQ lines as the AT wires them: 0-7 into the master 8259, 8-15 into the slave, whose
// output is the master's line 2.
inline constexpr int kIrqTimer = 0, kIrqKeyboard = 1, kIrqCascade = 2, kIrqFloppy = 6, kIrqFixedDisk = 14;
// One past the highest address a real-mode segment and offset reach (FFFF:FFFF).
inline constexpr uint32_t kRealModeEnd = 0x10FFF0;
// The end of conventional memory, where the video memory begins.
inline constexpr uint32_t kConventionalEnd = 0xA0000;
// Unicorn keeps every block it has translated on a list per 4 KB page and walks that list at
// every write the emulated processor makes to the page. Code that ran once (a program's
// start-up, the screen it painted first) would stay on the list of the page that its stack or
// data share for the rest of the run; dropping the translations of conventional memory from
// time to time keeps each list to the code that runs now. The space of a dropped translation
// is not given back (only a whole flush would, and that touches all of Unicorn's 1 GB code
// buffer), so the drops come a quarter of an emulated second after the machine starts, then
// at twice the interval each time, up to one every four emulated seconds. Translations are
// Unicorn's cache alone: what the machine does and when stays the same.
inline constexpr double kFirstTranslationDropMs = 250;
inline constexpr double kLongestTranslationLifetimeMs = 4000;

struct RangeCounter {
  uint32_t begin, end;
  uc_hook hook = 0;
};

// Where a trap of the ROM goes: one id byte after `int TRAP_VECTOR`.
class TrapHandler {
 public:
  virtual void Trap(uint8_t id) = 0;

 protected:
  ~TrapHandler() = default;
};

// What the processor's side of the machine is, apart from the processor's registers and the
// memory: emulated time, the chips and their counts. A snapshot copies it whole, so every
// field of the machine's state belongs here (Core's own fields are the emulator's plumbing and
// the scenario's watch points and counters, which a snapshot leaves alone).
struct CoreState {
  // ---- time and the run loop ----
  uint64_t cycles = 0;    // emulated time at the start of the current slice
  uint64_t executed = 0;  // instructions executed
  uint64_t sliceStartExec = 0;
  uint64_t deadline = 0;  // stop before the instruction that would make executed exceed it
  uint32_t pc = 0;        // linear address of the next instruction
  bool halted = false;
  bool stopRequested = false;  // a trap or the shell asked the loop to return to the scenario
  bool inSlice = false;
  std::string fault;
  std::array<uint64_t, 16> irqCount{};
  std::array<uint64_t, 256> intCount{};

  // ---- chips ----
  Pit pit;
  Pic pic;
  Pic slavePic;
  Kbc kbc;
  Drives drives;
  std::vector<Tone> tones;
  SystemPort systemPort;
  Crtc crtc;
};

// The board's links: the run's configuration and where the ROM's traps go.
struct CoreWiring {
  const Config& cfg;
  TrapHandler& traps;
};

// The board: its wiring, its state (a snapshot copies CoreState alone), and the emulator's
// plumbing below, with the scenario's watch points and counters, which a snapshot leaves alone.
struct Core : CoreWiring, CoreState {
  Core(const Config& config, TrapHandler& traps);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  uc_engine* uc = nullptr;
  std::vector<uint8_t> mem;
  // The port decoding, filled once from the devices' own port lists (WirePorts): which device
  // answers each port below 400h.
  enum class PortOwner : uint8_t { None, MasterPic, SlavePic, Pit, Kbc, SystemPort, Crtc };
  std::array<PortOwner, 0x400> portOwner{};
  void WirePorts();
  uc_hook codeHook = 0, blockHook = 0, intrHook = 0, inHook = 0, outHook = 0, invalidHook = 0;

  // Counting by translated block instead of by instruction (Config::blockCounting): each
  // block's instruction count is asked of Unicorn once and kept here, keyed by address, size
  // and the block's first eight bytes.
  struct BlockCount {
    uint64_t key = ~0ull;
    uint64_t head = 0;
    uint32_t icount = 0;
  };
  bool blockCounting = false;
  uint64_t translationsSince = 0;  // when conventional memory's translations were last dropped
  double translationLifetimeMs = kFirstTranslationDropMs;
  void DropOldTranslations();
  std::vector<BlockCount> blockCache;
  bool blockMiss = false;
  uint32_t missAddr = 0, missSize = 0;
  void OnBlock(uint64_t address, uint32_t size);
  void LearnBlock();
  void UseInstructionCounting();
  // The block's own first bytes (at most eight): data right after a short block may change.
  uint64_t BlockHead(uint32_t address, uint32_t size) const {
    uint64_t h = 0;
    std::memcpy(&h, &mem[std::min<uint32_t>(address, kMemSize - 8)], std::min<uint32_t>(size, 8));
    return h;
  }

  // ---- the scenario's callbacks and counters ----
  std::vector<std::function<void(int)>> irqCallbacks;
  std::vector<RangeCounter> counters;
  std::vector<std::unique_ptr<uint64_t>> counterStore;

  // ---- watch points (watch.cpp) ----
  struct WatchPoint {
    int id;
    uint32_t linear;
    std::function<void()> callback;  // empty once removed
  };
  std::vector<WatchPoint> watches;
  int nextWatchId = 0;
  // While a watch point's callback runs, the instruction it watches: Unicorn's EIP is not
  // kept up to date inside a block.
  uint32_t watchedPc = UINT32_MAX;
  void FireWatches(uint32_t address);
  // Called before every instruction while set (Machine::Trace).
  std::function<void(uint32_t)> trace;

  uint64_t Now() const { return inSlice ? cycles + (executed - sliceStartExec) : cycles; }
  uint64_t MsToCycles(double ms) const { return uint64_t(ms * double(kInstructionsPerSecond) / 1000.0 + 0.5); }
  double CyclesToMs(uint64_t c) const { return double(c) * 1000.0 / double(kInstructionsPerSecond); }
  void RunUntilCycle(uint64_t target);
  void RunSlice(uint64_t limitCycle);
  uint64_t NextEventCycle() const;
  void ProcessEvents();
  void TryDeliverIrq();
  void RaiseIrq(int line);                            // 0-15
  int PendingIrq();                                   // the master's choice, with the slave's request on IRQ 2
  void Interrupt(uint8_t vector, uint16_t returnIp);  // as the CPU enters an interrupt
  void RequestStop();
  // A request pcsim cannot carry out as the PC would (a guest's length that runs past the end
  // of memory): the run stops with `why` as its fault.
  void Refuse(const std::string& why);
  void StopSoon() {
    if (inSlice) deadline = executed;
  }
  void OnCode(uint64_t address);
  void OnIntr(uint32_t intno);
  uint32_t OnIn(uint32_t port, int size);
  void OnOut(uint32_t port, int size, uint32_t value);
  void FlushCode(uint32_t begin, uint32_t end);
  // Memory written from outside the processor (a program's image, a sector, DOS's copy into a
  // caller's buffer, the host): the bytes go in, and no translation of what they replace stays.
  void WriteFromOutside(uint32_t linear, const uint8_t* bytes, uint32_t count);

  // registers
  uint32_t Reg(int r) const;
  void SetReg(int r, uint32_t v);
  uint16_t AX() const { return uint16_t(Reg(UC_X86_REG_EAX)); }
  uint16_t BX() const { return uint16_t(Reg(UC_X86_REG_EBX)); }
  uint16_t CX() const { return uint16_t(Reg(UC_X86_REG_ECX)); }
  uint16_t DX() const { return uint16_t(Reg(UC_X86_REG_EDX)); }
  uint8_t AH() const { return uint8_t(AX() >> 8); }
  uint8_t AL() const { return uint8_t(AX()); }
  void SetAX(uint16_t v) { SetReg16(UC_X86_REG_EAX, v); }
  void SetBX(uint16_t v) { SetReg16(UC_X86_REG_EBX, v); }
  void SetCX(uint16_t v) { SetReg16(UC_X86_REG_ECX, v); }
  void SetDX(uint16_t v) { SetReg16(UC_X86_REG_EDX, v); }
  void SetAL(uint8_t v) { SetAX(uint16_t((AX() & 0xFF00) | v)); }
  void SetAH(uint8_t v) { SetAX(uint16_t((AX() & 0x00FF) | (v << 8))); }
  void SetReg16(int r, uint16_t v) { SetReg(r, (Reg(r) & 0xFFFF0000u) | v); }
  uint16_t Seg(int r) const { return uint16_t(Reg(r)); }
  void SetSeg(int r, uint16_t v) { SetReg(r, v); }
  uint16_t IP() const;
  void SetIP(uint16_t ip);
  uint16_t Flags() const { return uint16_t(Reg(UC_X86_REG_EFLAGS)); }
  void SetFlags(uint16_t f) { SetReg(UC_X86_REG_EFLAGS, (Reg(UC_X86_REG_EFLAGS) & 0xFFFF0000u) | f); }
  void SetFlag(uint16_t bit, bool on) { SetFlags(on ? (Flags() | bit) : (Flags() & ~bit)); }
  // The flags word of the interrupt frame at SS:SP+frameOffset (what iret will restore).
  void SetCallerFlag(uint16_t bit, bool on, uint16_t frameOffset = 0);
  void JumpTo(int label);
  uint16_t RomLabel(int label) const;
  uint16_t RomEntryOffset(uint8_t vector) const;

  // memory
  uint8_t& B(uint32_t lin) { return mem[lin % kMemSize]; }
  uint8_t Rb(uint32_t lin) const { return mem[lin % kMemSize]; }
  uint16_t Rw(uint32_t lin) const { return uint16_t(Rb(lin) | (Rb(lin + 1) << 8)); }
  void Wb(uint32_t lin, uint8_t v) { mem[lin % kMemSize] = v; }
  void Ww(uint32_t lin, uint16_t v) {
    Wb(lin, uint8_t(v));
    Wb(lin + 1, uint8_t(v >> 8));
  }
  static uint32_t Lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }
  uint8_t Bda(uint16_t off) const { return Rb(Lin(kBiosDataSegment, off)); }
  uint16_t BdaW(uint16_t off) const { return Rw(Lin(kBiosDataSegment, off)); }
  void SetBda(uint16_t off, uint8_t v) { Wb(Lin(kBiosDataSegment, off), v); }
  void SetBdaW(uint16_t off, uint16_t v) { Ww(Lin(kBiosDataSegment, off), v); }
  FarPtr GetVec(uint8_t n) const { return FarPtr{Rw(n * 4u), Rw(n * 4u + 2)}; }
  void SetVec(uint8_t n, FarPtr p) {
    Ww(n * 4u, p.offset);
    Ww(n * 4u + 2, p.segment);
  }
  void Push16(uint16_t v);
  uint16_t Pop16();
  std::string ReadAsciiz(uint16_t seg, uint16_t off, size_t max = 128) const;

  void SpeakerUpdate();
  void QueueBytes(const std::vector<uint8_t>& bytes);  // to the keyboard controller
};

// The processor's registers and memory as the BIOS, DOS and the interpreter use them, by the
// same names as in Core: the wiring of each part to its own machine. A part is its wiring and
// its state (BiosState, DosState, ShellState, plain values); a snapshot copies the state alone,
// and the wiring can be neither copied nor assigned, so no part of one machine can come to
// lead into another.
struct CoreAccess {
  explicit CoreAccess(Core& c) : core(c), cfg(c.cfg), mem(c.mem) {}
  CoreAccess(const CoreAccess&) = delete;
  CoreAccess& operator=(const CoreAccess&) = delete;
  Core& core;
  const Config& cfg;
  std::vector<uint8_t>& mem;

  uint64_t Now() const { return core.Now(); }
  uint64_t MsToCycles(double ms) const { return core.MsToCycles(ms); }
  void RequestStop() { core.RequestStop(); }
  void Refuse(const std::string& why) { core.Refuse(why); }
  uint32_t Reg(int r) const { return core.Reg(r); }
  void SetReg(int r, uint32_t v) { core.SetReg(r, v); }
  uint16_t AX() const { return core.AX(); }
  uint16_t BX() const { return core.BX(); }
  uint16_t CX() const { return core.CX(); }
  uint16_t DX() const { return core.DX(); }
  uint8_t AH() const { return core.AH(); }
  uint8_t AL() const { return core.AL(); }
  void SetAX(uint16_t v) { core.SetAX(v); }
  void SetBX(uint16_t v) { core.SetBX(v); }
  void SetCX(uint16_t v) { core.SetCX(v); }
  void SetDX(uint16_t v) { core.SetDX(v); }
  void SetAL(uint8_t v) { core.SetAL(v); }
  void SetAH(uint8_t v) { core.SetAH(v); }
  uint16_t Seg(int r) const { return core.Seg(r); }
  void SetSeg(int r, uint16_t v) { core.SetSeg(r, v); }
  uint16_t IP() const { return core.IP(); }
  void SetIP(uint16_t ip) { core.SetIP(ip); }
  uint16_t Flags() const { return core.Flags(); }
  void SetFlag(uint16_t bit, bool on) { core.SetFlag(bit, on); }
  void SetCallerFlag(uint16_t bit, bool on, uint16_t frameOffset = 0) { core.SetCallerFlag(bit, on, frameOffset); }
  void JumpTo(int label) { core.JumpTo(label); }
  uint16_t RomLabel(int label) const { return core.RomLabel(label); }
  uint8_t& B(uint32_t lin) { return core.B(lin); }
  uint8_t Rb(uint32_t lin) const { return core.Rb(lin); }
  uint16_t Rw(uint32_t lin) const { return core.Rw(lin); }
  void Wb(uint32_t lin, uint8_t v) { core.Wb(lin, v); }
  void Ww(uint32_t lin, uint16_t v) { core.Ww(lin, v); }
  static uint32_t Lin(uint16_t seg, uint16_t off) { return Core::Lin(seg, off); }
  uint8_t Bda(uint16_t off) const { return core.Bda(off); }
  uint16_t BdaW(uint16_t off) const { return core.BdaW(off); }
  void SetBda(uint16_t off, uint8_t v) { core.SetBda(off, v); }
  void SetBdaW(uint16_t off, uint16_t v) { core.SetBdaW(off, v); }
  FarPtr GetVec(uint8_t n) const { return core.GetVec(n); }
  void SetVec(uint8_t n, FarPtr p) { core.SetVec(n, p); }
  void Push16(uint16_t v) { core.Push16(v); }
  uint16_t Pop16() { return core.Pop16(); }
  std::string ReadAsciiz(uint16_t seg, uint16_t off, size_t max = 128) const { return core.ReadAsciiz(seg, off, max); }
};

}  // namespace pcsim

// The processor and chips (Core): Unicorn in 16-bit real mode, the run loop that turns executed
// instructions into emulated time, interrupt entry as the 8086 does it, and the port hooks.
//
// Unicorn hands every `int n` and every exception to our interrupt hook instead of using the
// interrupt table, so entering a handler (flags, CS and IP pushed, IF and TF cleared) is done
// here. Instructions are counted by a code hook on every instruction or, with
// Config::blockCounting, by a block hook (each block's length asked of Unicorn once); either
// stops a slice at its deadline before the instruction or block runs, so counts stay exact.
#include <cstdio>
#include <stdexcept>

#include "board/core.h"
#include "rom_image.h"

namespace pcsim {

namespace {

void CodeHook(uc_engine*, uint64_t address, uint32_t, void* user) { static_cast<Core*>(user)->OnCode(address); }
void BlockHook(uc_engine*, uint64_t address, uint32_t size, void* user) {
  static_cast<Core*>(user)->OnBlock(address, size);
}
void IntrHook(uc_engine*, uint32_t intno, void* user) { static_cast<Core*>(user)->OnIntr(intno); }
uint32_t InHook(uc_engine*, uint32_t port, int size, void* user) { return static_cast<Core*>(user)->OnIn(port, size); }
void OutHook(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
  static_cast<Core*>(user)->OnOut(port, size, value);
}
bool InvalidHook(uc_engine*, void* user) {
  auto* m = static_cast<Core*>(user);
  char buf[96];
  std::snprintf(buf, sizeof buf, "invalid instruction at %04X:%04X", m->Seg(UC_X86_REG_CS), m->IP());
  m->fault = buf;
  return false;
}

}  // namespace

Core::Core(const Config& config, TrapHandler& t) : CoreWiring{config, t}, mem(kMemSize, 0) {
  if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK) throw std::runtime_error("uc_open");
  uc_mem_map_ptr(uc, 0, kMemSize, UC_PROT_ALL, mem.data());
  blockCounting = cfg.blockCounting;
  if (blockCounting) {
    blockCache.resize(1 << 16);
    uc_hook_add(uc, &blockHook, UC_HOOK_BLOCK, (void*)BlockHook, this, 1, 0);
  } else {
    uc_hook_add(uc, &codeHook, UC_HOOK_CODE, (void*)CodeHook, this, 1, 0);
  }
  uc_hook_add(uc, &intrHook, UC_HOOK_INTR, (void*)IntrHook, this, 1, 0);
  uc_hook_add(uc, &inHook, UC_HOOK_INSN, (void*)InHook, this, 1, 0, UC_X86_INS_IN);
  uc_hook_add(uc, &outHook, UC_HOOK_INSN, (void*)OutHook, this, 1, 0, UC_X86_INS_OUT);
  uc_hook_add(uc, &invalidHook, UC_HOOK_INSN_INVALID, (void*)InvalidHook, this, 1, 0);

  std::memcpy(&mem[Lin(ROM_SEGMENT, 0)], kRomImage, sizeof kRomImage);
  kbc.gap = MsToCycles(cfg.keyByteGapMs);
  kbc.atOnce = cfg.keyBytesAtOnce;
  pit.Reset(0);
  WirePorts();
  slavePic.vectorBase = 0x70;
}

Core::~Core() {
  if (uc) uc_close(uc);
}

uint32_t Core::Reg(int r) const {
  uint32_t v = 0;
  uc_reg_read(uc, r, &v);
  return v;
}

void Core::SetReg(int r, uint32_t v) { uc_reg_write(uc, r, &v); }

// Between slices the canonical place of the next instruction is `pc`; inside a trap the
// register is right.
uint16_t Core::IP() const {
  if (watchedPc != UINT32_MAX) return uint16_t(watchedPc - (uint32_t(Seg(UC_X86_REG_CS)) << 4));
  if (!inSlice) return uint16_t(pc - (uint32_t(Seg(UC_X86_REG_CS)) << 4));
  return uint16_t(Reg(UC_X86_REG_EIP));
}

void Core::SetIP(uint16_t ip) {
  if (!inSlice) {
    pc = (uint32_t(Seg(UC_X86_REG_CS)) << 4) + ip;
    SetReg(UC_X86_REG_EIP, ip);
    return;
  }
  SetReg(UC_X86_REG_EIP, ip);
}

void Core::Push16(uint16_t v) {
  uint16_t sp = uint16_t(Reg(UC_X86_REG_ESP) - 2);
  SetReg16(UC_X86_REG_ESP, sp);
  Ww(Lin(Seg(UC_X86_REG_SS), sp), v);
}

uint16_t Core::Pop16() {
  uint16_t sp = uint16_t(Reg(UC_X86_REG_ESP));
  uint16_t v = Rw(Lin(Seg(UC_X86_REG_SS), sp));
  SetReg16(UC_X86_REG_ESP, uint16_t(sp + 2));
  return v;
}

void Core::SetCallerFlag(uint16_t bit, bool on, uint16_t frameOffset) {
  uint32_t a = Lin(Seg(UC_X86_REG_SS), uint16_t(Reg(UC_X86_REG_ESP) + frameOffset + 4));
  uint16_t f = Rw(a);
  Ww(a, on ? (f | bit) : (f & ~bit));
}

uint16_t Core::RomLabel(int label) const { return Rw(Lin(ROM_SEGMENT, LABEL_TABLE_OFFSET + 2 * label)); }

uint16_t Core::RomEntryOffset(uint8_t vector) const {
  uint16_t off = Rw(Lin(ROM_SEGMENT, 2 * vector));
  return off ? off : RomLabel(LABEL_IRET);
}

void Core::JumpTo(int label) {
  SetSeg(UC_X86_REG_CS, ROM_SEGMENT);
  SetIP(RomLabel(label));
}

std::string Core::ReadAsciiz(uint16_t seg, uint16_t off, size_t max) const {
  std::string s;
  for (size_t i = 0; i < max; ++i) {
    uint8_t c = Rb(Lin(seg, uint16_t(off + i)));
    if (!c) break;
    s.push_back(char(c));
  }
  return s;
}

// Entering an interrupt as the CPU does: flags, CS, IP pushed; IF and TF cleared.
void Core::Interrupt(uint8_t vector, uint16_t returnIp) {
  uint16_t flags = Flags();
  Push16(flags);
  Push16(Seg(UC_X86_REG_CS));
  Push16(returnIp);
  SetFlags(uint16_t(flags & ~(kFlagTrap | kFlagInterrupt)));
  FarPtr v = GetVec(vector);
  SetSeg(UC_X86_REG_CS, v.segment);
  SetIP(v.offset);
}

void Core::OnCode(uint64_t address) {
  if (executed >= deadline) {
    pc = uint32_t(address);
    uc_emu_stop(uc);
    return;
  }
  if (!watches.empty()) FireWatches(uint32_t(address));
  if (trace) trace(uint32_t(address));
  ++executed;
}

// Block counting: a block starts only while the slice has budget left, so a slice may run
// past its deadline by the rest of one block; counts stay exact.
void Core::OnBlock(uint64_t address, uint32_t size) {
  if (executed >= deadline) {
    pc = uint32_t(address);
    uc_emu_stop(uc);
    return;
  }
  uint64_t key = (address << 16) | size;
  BlockCount& e = blockCache[((address * 2654435761u) ^ size) & 0xFFFF];
  uint64_t head = BlockHead(uint32_t(address), size);
  if (e.key == key && e.head == head) {
    executed += e.icount;
    return;
  }
  blockMiss = true;
  missAddr = uint32_t(address);
  missSize = size;
  pc = uint32_t(address);
  uc_emu_stop(uc);
}

// Outside the run: ask Unicorn how many instructions the block holds. A block Unicorn would
// translate differently than it ran cannot be counted this way: the machine then counts by
// instruction from here on.
void Core::LearnBlock() {
  blockMiss = false;
  uc_tb tb{};
  if (uc_ctl_request_cache(uc, missAddr, &tb) != UC_ERR_OK || tb.size != missSize || !tb.icount) {
    UseInstructionCounting();
    return;
  }
  BlockCount& e = blockCache[((uint64_t(missAddr) * 2654435761u) ^ missSize) & 0xFFFF];
  e.key = (uint64_t(missAddr) << 16) | missSize;
  e.head = BlockHead(missAddr, missSize);
  e.icount = tb.icount;
}

void Core::UseInstructionCounting() {
  if (!blockCounting) return;
  blockCounting = false;
  uc_hook_del(uc, blockHook);
  uc_hook_add(uc, &codeHook, UC_HOOK_CODE, (void*)CodeHook, this, 1, 0);
  FlushCode(0, kMemSize);  // translated with the block hook
}

void Core::OnIntr(uint32_t intno) {
  uint16_t cs = Seg(UC_X86_REG_CS);
  uint16_t ip = uint16_t(Reg(UC_X86_REG_EIP));
  if (intno == TRAP_VECTOR && cs == ROM_SEGMENT) {
    uint8_t id = Rb(Lin(cs, ip));
    SetReg(UC_X86_REG_EIP, uint16_t(ip + 1));
    traps.Trap(id);
    if (stopRequested) uc_emu_stop(uc);
    return;
  }
  ++intCount[intno & 0xFF];
  Interrupt(uint8_t(intno), ip);
}

void Core::RequestStop() { stopRequested = true; }

void Core::Refuse(const std::string& why) {
  if (fault.empty()) fault = why;
  RequestStop();
}

void Core::WriteFromOutside(uint32_t linear, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Wb(linear + i, bytes[i]);
  const uint32_t begin = linear % kMemSize, end = begin + count;
  FlushCode(begin, std::min(end, kMemSize));
  if (end > kMemSize) FlushCode(0, end - kMemSize);  // wrapped round the top of memory
}

void Core::QueueBytes(const std::vector<uint8_t>& bytes) {
  bool wasEmpty = kbc.queue.empty();
  for (uint8_t b : bytes) kbc.queue.push_back(b);
  if (wasEmpty && !kbc.full) kbc.nextLatch = std::max(kbc.nextLatch, cycles);
}

void Core::FlushCode(uint32_t begin, uint32_t end) {
  uc_ctl_remove_cache(uc, begin, end);
  for (BlockCount& e : blockCache)
    if ((e.key >> 16) >= begin && (e.key >> 16) < end) e = BlockCount{};
}

uint64_t Core::NextEventCycle() const {
  uint64_t next = pit.nextIrq0;
  next = std::min(next, kbc.NextEvent());
  if (drives.busyUntil > Now()) next = std::min(next, drives.busyUntil);
  if (drives.irqAt) next = std::min(next, drives.irqAt);
  return next;
}

void Core::ProcessEvents() {
  uint64_t now = cycles;
  while (pit.nextIrq0 <= now) {
    RaiseIrq(kIrqTimer);
    pit.nextIrq0 += pit.Period(0);
  }
  if (kbc.Tick(now)) RaiseIrq(kIrqKeyboard);
  if (drives.irqAt && drives.irqAt <= now) {
    RaiseIrq(drives.irqFixed ? kIrqFixedDisk : kIrqFloppy);
    drives.irqAt = 0;
  }
}

// The one place the lines meet the controllers, the cascade with them.
void Core::RaiseIrq(int line) {
  if (line >= 8)
    slavePic.Raise(line - 8);
  else
    pic.Raise(line);
}

int Core::PendingIrq() {
  if (slavePic.Pending() >= 0)
    pic.Raise(kIrqCascade);
  else
    pic.irr &= uint8_t(~(1u << kIrqCascade));
  return pic.Pending();
}

void Core::TryDeliverIrq() {
  int irq = PendingIrq();
  if (irq < 0) return;
  if (!(Flags() & kFlagInterrupt)) return;
  pic.Acknowledge(irq);
  uint8_t vector = uint8_t(pic.vectorBase + irq);
  if (irq == kIrqCascade) {  // the slave's: it presents its own vector
    int s = slavePic.Pending();
    slavePic.Acknowledge(s);
    irq = 8 + s;
    vector = uint8_t(slavePic.vectorBase + s);
  }
  halted = false;
  ++irqCount[irq];
  Interrupt(vector, IP());
  for (auto& cb : irqCallbacks) cb(irq);
}

void Core::RunSlice(uint64_t limitCycle) {
  uint64_t budget = limitCycle - cycles;
  // A request waiting only for IF: step one instruction at a time until the program enables
  // interrupts, so the IRQ arrives at the first instruction boundary where it may.
  if (PendingIrq() >= 0 && !(Flags() & kFlagInterrupt)) budget = 1;
  sliceStartExec = executed;
  deadline = executed + budget;
  stopRequested = false;
  uint32_t before = pc;
  pc = UINT32_MAX;
  inSlice = true;
  uc_err err = uc_emu_start(uc, before, UINT64_MAX, 0, 0);
  inSlice = false;
  cycles += executed - sliceStartExec;
  if (err != UC_ERR_OK) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "CPU error %d (%s) near %04X:%04X", int(err), uc_strerror(err), Seg(UC_X86_REG_CS),
                  uint16_t(Reg(UC_X86_REG_EIP)));
    if (fault.empty()) fault = buf;
    halted = true;
    pc = (uint32_t(Seg(UC_X86_REG_CS)) << 4) + uint16_t(Reg(UC_X86_REG_EIP));
    return;
  }
  if (blockMiss) LearnBlock();
  if (pc != UINT32_MAX) return;  // stopped by the deadline at `pc`
  pc = (uint32_t(Seg(UC_X86_REG_CS)) << 4) + uint16_t(Reg(UC_X86_REG_EIP));
  if (stopRequested) return;
  // Otherwise Unicorn returned on `hlt`.
  if (Rb(pc - 1) == 0xF4) halted = true;
}

void Core::DropOldTranslations() {
  // A restored snapshot may have taken time back.
  if (cycles >= translationsSince && cycles - translationsSince < MsToCycles(translationLifetimeMs)) return;
  FlushCode(0, kConventionalEnd);
  translationsSince = cycles;
  translationLifetimeMs = std::min(2 * translationLifetimeMs, kLongestTranslationLifetimeMs);
}

void Core::RunUntilCycle(uint64_t target) {
  stopRequested = false;
  while (cycles < target && fault.empty()) {
    DropOldTranslations();
    ProcessEvents();
    TryDeliverIrq();
    uint64_t next = std::min(target, NextEventCycle());
    if (next <= cycles) next = cycles + 1;
    if (halted) {
      if (!(Flags() & kFlagInterrupt)) {  // halted with interrupts off: only a reset would wake it
        cycles = target;
        break;
      }
      cycles = std::max(cycles, next);
      continue;
    }
    RunSlice(next);
    if (stopRequested) break;
  }
}

// Every device's ports, in one place.
void Core::WirePorts() {
  auto own = [&](uint16_t port, PortOwner owner) { portOwner[port] = owner; };
  for (uint16_t p : {Pic::kMasterPort, uint16_t(Pic::kMasterPort + 1)}) own(p, PortOwner::MasterPic);
  for (uint16_t p : {Pic::kSlavePort, uint16_t(Pic::kSlavePort + 1)}) own(p, PortOwner::SlavePic);
  for (uint16_t p = Pit::kFirstPort; p <= Pit::kModePort; ++p) own(p, PortOwner::Pit);
  for (uint16_t p : {Kbc::kDataPort, Kbc::kStatusPort}) own(p, PortOwner::Kbc);
  own(SystemPort::kPort, PortOwner::SystemPort);
  for (uint16_t p : Crtc::kPorts) own(p, PortOwner::Crtc);
}

uint32_t Core::OnIn(uint32_t port32, int) {
  uint16_t port = uint16_t(port32);
  uint64_t now = Now();
  switch (port < portOwner.size() ? portOwner[port] : PortOwner::None) {
    case PortOwner::MasterPic: return pic.Read(port);
    case PortOwner::SlavePic: return slavePic.Read(port);
    case PortOwner::Pit: return port == Pit::kModePort ? 0xFF : pit.Read(port, now);
    case PortOwner::Kbc: {
      if (port == Kbc::kStatusPort) return kbc.Status();
      bool latched;
      uint8_t v = kbc.ReadData(now, latched);
      if (latched) {
        RaiseIrq(kIrqKeyboard);
        StopSoon();
      }
      return v;
    }
    case PortOwner::SystemPort: return systemPort.value;
    case PortOwner::Crtc: return crtc.In(port);
    case PortOwner::None: break;
  }
  return 0xFF;
}

void Core::OnOut(uint32_t port32, int size, uint32_t value) {
  uint16_t port = uint16_t(port32);
  uint8_t v = uint8_t(value);
  uint64_t now = Now();
  switch (port < portOwner.size() ? portOwner[port] : PortOwner::None) {
    case PortOwner::MasterPic:
      pic.Write(port, v);
      StopSoon();  // an EOI or unmask may let a waiting IRQ in
      break;
    case PortOwner::SlavePic:
      slavePic.Write(port, v);
      StopSoon();
      break;
    case PortOwner::Pit:
      if (pit.Write(port, v, now) >= 0 || port == Pit::kModePort) {
        SpeakerUpdate();
        StopSoon();
      }
      break;
    case PortOwner::Kbc:
      if (port == Kbc::kStatusPort)
        kbc.Command(v);  // AEh may let the next byte in
      else
        kbc.WriteData(v);
      StopSoon();
      break;
    case PortOwner::SystemPort:
      if (systemPort.Out(v)) kbc.Acknowledge(now);
      SpeakerUpdate();
      break;
    case PortOwner::Crtc: crtc.Out(port, value, size); break;
    case PortOwner::None: break;
  }
}

void Core::SpeakerUpdate() {
  bool on = systemPort.SpeakerOn();
  uint32_t divisor = pit.ch[2].divisor;
  double now = CyclesToMs(Now());
  if (!tones.empty() && tones.back().sounding) {
    Tone& t = tones.back();
    if (on && t.divisor == divisor) return;
    t.durationMs = now - t.startMs;
    t.sounding = false;
  }
  if (on) {
    Tone t;
    t.divisor = divisor;
    t.hz = double(kPitHz) / divisor;
    t.startMs = now;
    t.sounding = true;
    tones.push_back(t);
  }
}

}  // namespace pcsim

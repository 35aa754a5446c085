// The scenario interface: thin calls into the machine's parts.
#include <algorithm>
#include <cstring>

#include "machine/emulator.h"
#include "bios/keymap.h"

namespace pcsim {

Machine::Machine(const Config& config) : impl_(std::make_unique<Impl>(config)) {}
// Defined here, where Impl is complete, because the unique_ptr must see the whole type to delete
// it.
Machine::~Machine() = default;

const Config& Machine::GetConfig() const { return impl_->cfg; }
void Machine::SetIdleKeyPolls(bool on) { impl_->cfg.idleKeyPolls = on; }

// ---- the command interpreter ----

bool Machine::Start(const std::string& program, const std::string& tail) {
  Shell& sh = impl_->shell;
  const Core& c = impl_->core;
  // One program at a time: a refused start leaves the flags of the earlier one untouched.
  if (sh.programRunning) return false;
  // Let the interpreter reach its prompt (or its first command) before handing it the line.
  auto ready = [&] { return sh.Idle() || c.pc == Core::Lin(ROM_SEGMENT, c.RomLabel(LABEL_SHELL)); };
  if (!ready()) RunUntil(ready, 5000, 5);
  // Both flags are cleared before the command goes in, because the wait below ends on either and
  // one left from an earlier start would end it at once.
  sh.startedFlag = false;
  sh.execFailed = false;
  sh.Inject(Shell::Command{program, tail});
  RunUntil([&] { return sh.startedFlag || sh.execFailed; }, 5000, 5);
  // The interpreter's report of a failure is on the screen when we return.
  if (sh.execFailed) RunUntil([&] { return impl_->dos.OutputDone(); }, 100, 0.1);
  // False covers a failed load and a timeout alike; execFailed tells them apart.
  return sh.startedFlag;
}

RunResult Machine::WaitForExit(EmulatedTime max) {
  Shell& sh = impl_->shell;
  if (sh.execFailed) return sh.lastResult;
  // The condition is looked at between steps of 50 ms, so the end of the program may be noticed
  // that much late.
  bool done = RunUntil([&] { return !sh.programRunning; }, max.count(), 50);
  if (!done) {
    RunResult r;
    // On a timeout the program is still running, so the result says only that and which PSP it
    // has.
    r.finished = false;
    r.psp = sh.lastProgramPsp;
    return r;
  }
  // Let the interpreter print its prompt and settle, as a user would see it.
  RunUntil([&] { return sh.Idle() || sh.programRunning; }, 100, 1);
  // The wait above also ends when another program starts; otherwise it would use up its 100 ms
  // waiting for a prompt.
  return sh.lastResult;
}

RunResult Machine::Run(const std::string& program, const std::string& tail, EmulatedTime max) {
  // A program that could not be loaded has the interpreter's result; one that was never
  // handed over (a program still running, a machine that has stopped) has none.
  if (!Start(program, tail)) return impl_->shell.execFailed ? impl_->shell.lastResult : RunResult{};
  return WaitForExit(max);
}

bool Machine::ProgramRunning() const { return impl_->shell.programRunning; }
RunResult Machine::LastResult() const { return impl_->shell.lastResult; }
uint8_t Machine::ExitCode() const { return impl_->dos.lastExitCode; }
bool Machine::AtPrompt() const { return impl_->shell.atPrompt; }
bool Machine::BatchRunning() const { return !impl_->shell.batchFile.empty(); }

// Builds the key under which DOS holds a file: upper case, drive C: by default, directories
// dropped. "b:\work\a.txt" becomes "B:A.TXT" and "dir/x.dat" becomes "C:X.DAT", so files of one
// name in two directories of a drive share a key.
static std::string FileKey(const std::string& name) {
  std::string s = name;
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string drive = "C:";
  if (s.size() >= 2 && s[1] == ':') {
    drive = s.substr(0, 2);
    s = s.substr(2);
  }
  size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  return drive + s;
}

void Machine::AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  impl_->dos.PutFile(FileKey(name), bytes);
}

std::vector<uint8_t> Machine::File(const std::string& name) const { return impl_->dos.FileBytes(FileKey(name)); }

bool Machine::FileExists(const std::string& name) const { return impl_->dos.files.count(FileKey(name)) > 0; }

// ---- time ----

void Machine::RunFor(double ms) {
  Core& m = impl_->core;
  // The target is fixed once, so a RunUntilCycle that returns early is simply called again; a
  // fault ends the run short of it.
  uint64_t target = m.cycles + m.MsToCycles(ms);
  while (m.cycles < target && m.fault.empty()) m.RunUntilCycle(target);
}

void Machine::RunTicks(int n) {
  Core& m = impl_->core;
  // Counts interrupts rather than time, and reads nextIrq0 anew each round, so a program that
  // reprograms the timer meanwhile still gets n ticks.
  uint64_t want = m.irqCount[0] + uint64_t(n);
  while (m.irqCount[0] < want && m.fault.empty()) {
    // At least one cycle ahead, so that the loop moves on even when nextIrq0 already lies in the
    // past.
    uint64_t target = std::max(m.pit.nextIrq0, m.cycles + 1);
    m.RunUntilCycle(target + 1);
  }
  // Let the last one's handlers finish (its end of interrupt), within a millisecond.
  RunUntil([&] { return !(m.pic.isr & 1); }, 1, 0.01);
}

void Machine::RunInstructions(uint64_t count) {
  Core& m = impl_->core;
  uint64_t want = m.executed + count;
  while (m.executed < want && m.fault.empty()) {
    uint64_t before = m.cycles;
    // Asks for as many cycles as instructions are still wanted: with 100 wanted and 60 executed,
    // the next round is 40 cycles. Cycles can pass without instructions, hence the loop on
    // executed.
    m.RunUntilCycle(m.cycles + (want - m.executed));
    // A halted processor whose clock no longer moves would keep this loop going for ever.
    if (m.cycles == before && m.halted) break;
  }
}

// Runs in steps and tests the condition between them, so one that holds only within a step is
// missed. The test comes before the time check: a condition already true costs no time, and one
// that comes true at the deadline still counts.
bool Machine::RunUntil(const std::function<bool()>& pred, double maxMs, double stepMs) {
  Core& m = impl_->core;
  uint64_t end = m.cycles + m.MsToCycles(maxMs);
  // At least one cycle, or a tiny stepMs would never advance the clock.
  uint64_t step = std::max<uint64_t>(1, m.MsToCycles(stepMs));
  while (!pred()) {
    if (m.cycles >= end || !m.fault.empty()) return false;
    m.RunUntilCycle(std::min(end, m.cycles + step));
  }
  return true;
}

void Machine::DeliverInterrupts() {
  Core& m = impl_->core;
  // A halted processor waits (in no time) for the interrupt that wakes it, as the run loop does.
  while (m.halted && m.fault.empty() && (m.Flags() & kFlagInterrupt)) {
    // Events come before delivery, so that a device due at this cycle can have its interrupt taken
    // in the same round.
    m.ProcessEvents();
    m.TryDeliverIrq();
    // The interrupt that woke the processor has been delivered; going on would try for a second
    // one.
    if (!m.halted) return;
    uint64_t next = m.NextEventCycle();
    // Skips straight to the next event; when none lies ahead, one cycle keeps the loop moving.
    m.cycles = next > m.cycles ? next : m.cycles + 1;
  }
  m.ProcessEvents();
  m.TryDeliverIrq();
}

double Machine::NowMs() const { return impl_->core.CyclesToMs(impl_->core.cycles); }
uint64_t Machine::Cycles() const { return impl_->core.cycles; }
uint64_t Machine::InstructionsExecuted() const { return impl_->core.executed; }

// ---- keyboard ----

void Machine::QueueScanCodes(const std::vector<uint8_t>& bytes) { impl_->core.QueueBytes(bytes); }

// Runs until the controller has delivered every queued byte, then a little more.
static void DrainKeyboard(Core& c) {
  // Allows 500 ms plus four gaps for each queued byte: 6 bytes 1 ms apart get 524 ms. The limit
  // matters when the program never reads the port or has disabled the keyboard, as the controller
  // then never becomes idle.
  uint64_t limit = c.cycles + c.MsToCycles(500 + double(c.kbc.queue.size()) * c.cfg.keyByteGapMs * 4);
  while (!c.kbc.Idle() && c.cycles < limit && c.fault.empty())
    c.RunUntilCycle(std::min(limit, c.cycles + c.MsToCycles(1)));
  // The controller is idle as soon as the last byte is taken, while the handler that took it may
  // still be running; 2 ms more let it finish.
  uint64_t settle = c.cycles + c.MsToCycles(2);
  while (c.cycles < settle && c.fault.empty()) c.RunUntilCycle(settle);
}

// Unlike QueueScanCodes, this runs the machine until the bytes are delivered.
void Machine::SendScanCodes(const std::vector<uint8_t>& bytes) {
  impl_->core.QueueBytes(bytes);
  DrainKeyboard(impl_->core);
}

static std::vector<uint8_t> Make(uint8_t scan, bool extended) {
  if (extended) return {0xE0, scan};
  return {scan};
}

void Machine::KeyDown(uint8_t scan, bool extended) { SendScanCodes(Make(scan, extended)); }
// A release is the press code with bit 7 set: 1Eh becomes 9Eh, and an extended 48h becomes E0h
// C8h.
void Machine::KeyUp(uint8_t scan, bool extended) { SendScanCodes(Make(uint8_t(scan | 0x80), extended)); }

// Press and release go in as one batch, so the machine does not run between queueing them.
void Machine::PressKey(uint8_t scan, bool extended) {
  std::vector<uint8_t> b = Make(scan, extended);
  std::vector<uint8_t> up = Make(uint8_t(scan | 0x80), extended);
  b.insert(b.end(), up.begin(), up.end());
  SendScanCodes(b);
}

void Machine::PressHotKey(uint8_t mask, uint8_t scan) {
  // Indexed by mask bit, in the order of the BIOS shift flags: right Shift, left Shift, Ctrl, Alt.
  // Mask 0Ch with scan 1Eh sends 1D 38 1E 9E B8 9D; bits above 3 are ignored.
  static const uint8_t kShiftScans[4] = {0x36, 0x2A, 0x1D, 0x38};
  std::vector<uint8_t> b;
  for (int i = 0; i < 4; ++i)
    if (mask & (1 << i)) b.push_back(kShiftScans[i]);
  b.push_back(scan);
  b.push_back(uint8_t(scan | 0x80));
  // The shift keys are released in the reverse order, after the key itself, so that they are down
  // for the whole stroke.
  for (int i = 3; i >= 0; --i)
    if (mask & (1 << i)) b.push_back(uint8_t(kShiftScans[i] | 0x80));
  SendScanCodes(b);
}

// Ctrl down, the extended Break key (E0 46) down and up, Ctrl up.
void Machine::PressCtrlBreak() { SendScanCodes({0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}); }

// Like a typist who watches the echo: each character waits (up to typingWaitMs) until the
// program has taken the previous key out of the BIOS buffer, so a slow reader loses nothing.
void Machine::TypeText(const std::string& text) {
  Impl& m = *impl_;
  for (char c : text) {
    SendScanCodes(ScanCodesForChar(c));
    uint16_t w;
    // The outcome is not tested: after typingWaitMs the next character is sent even if the last
    // key is still in the buffer. The word w only receives what the peek returns.
    RunUntil([&] { return !m.bios.KeyBufferPeek(w); }, m.cfg.typingWaitMs, 1);
  }
}

void Machine::KeyByteNow(uint8_t byte) {
  Kbc& k = impl_->core.kbc;
  // Goes ahead of the bytes already queued.
  k.queue.push_front(byte);
  // Makes the byte due at once. With the buffer full it has to wait for the current byte to be
  // taken, and the normal gap then applies. The machine is not run here.
  if (!k.full) k.nextLatch = impl_->core.cycles;
}

bool Machine::KeyboardIdle() const { return impl_->core.kbc.Idle(); }

std::vector<uint16_t> Machine::BiosKeyBuffer() const {
  const Core& m = impl_->core;
  std::vector<uint16_t> out;
  // Both are offsets in the BIOS data area, and equal ones mean an empty buffer.
  uint16_t head = m.BdaW(bda::kKeyHead), tail = m.BdaW(bda::kKeyTail);
  // The guard ends the walk when a program has left pointers that never meet.
  for (int guard = 0; head != tail && guard < 32; ++guard) {
    out.push_back(m.BdaW(head));
    head = uint16_t(head + 2);
    // The buffer is a ring: with the usual bounds 1Eh and 3Eh, head 3Ch and tail 20h give the
    // words at 3Ch and 1Eh.
    if (head >= m.BdaW(bda::kKeyBufferEnd)) head = m.BdaW(bda::kKeyBufferStart);
  }
  return out;
}

uint8_t Machine::ShiftFlags() const { return impl_->core.Bda(bda::kShiftFlags); }
uint8_t Machine::ShiftFlags2() const { return impl_->core.Bda(bda::kShiftFlags2); }

// ---- screen ----

int Machine::ScreenRows() const { return impl_->bios.Rows(); }
int Machine::ScreenColumns() const { return impl_->bios.Cols(); }
uint8_t Machine::VideoMode() const { return impl_->core.Bda(bda::kVideoMode); }
bool Machine::InTextMode() const { return impl_->bios.TextMode(); }
uint8_t Machine::ActivePage() const { return impl_->core.Bda(bda::kActivePage); }

uint8_t Machine::ScreenChar(int row, int col) const {
  const Bios& m = impl_->bios;
  // A cell is two bytes, the character and then its attribute: on 80 columns, row 2, column 5 lies
  // 330 bytes into the page. Row and column are not checked, so the caller keeps them on the
  // screen.
  return m.Rb(m.PageBase(m.Bda(bda::kActivePage)) + uint32_t(row * m.Cols() + col) * 2);
}

uint8_t Machine::ScreenAttr(int row, int col) const {
  const Bios& m = impl_->bios;
  return m.Rb(m.PageBase(m.Bda(bda::kActivePage)) + uint32_t(row * m.Cols() + col) * 2 + 1);
}

std::string Machine::ScreenText(int row) const {
  std::string s;
  for (int c = 0; c < ScreenColumns(); ++c) s.push_back(char(ScreenChar(row, c)));
  return s;
}

std::vector<uint16_t> Machine::ScreenRowWords(int row) const {
  std::vector<uint16_t> w;
  // Same layout as the word in video memory: "A" with attribute 07h gives 0741h.
  for (int c = 0; c < ScreenColumns(); ++c) w.push_back(uint16_t(ScreenChar(row, c) | (ScreenAttr(row, c) << 8)));
  return w;
}

std::string Machine::ScreenDump() const {
  std::string out;
  // Graphics modes have no character cells, so the dump is empty and WaitForText finds nothing
  // there.
  if (!InTextMode()) return out;
  for (int r = 0; r < ScreenRows(); ++r) {
    std::string s = ScreenText(r);
    // Zeros become spaces before the trim, so that trailing ones go as well.
    for (char& c : s)
      if (c == 0) c = ' ';
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    out += s + "\n";
  }
  return out;
}

std::string Machine::ScreenDumpUtf8() const {
  std::string out;
  if (!InTextMode()) return out;
  for (int r = 0; r < ScreenRows(); ++r) {
    // Trimmed by column before the conversion, since one character may become several bytes; a
    // blank row ends at -1 and gives just the newline.
    int last = ScreenColumns() - 1;
    while (last >= 0 && (ScreenChar(r, last) == ' ' || ScreenChar(r, last) == 0)) --last;
    for (int c = 0; c <= last; ++c) out += Cp437ToUtf8(ScreenChar(r, c));
    out += "\n";
  }
  return out;
}

bool Machine::WaitForText(const std::string& text, EmulatedTime max) {
  // Searches the whole dump, so text that runs on to the next row matches only with a newline in
  // it, and trailing spaces of a row cannot be matched.
  return RunUntil([&] { return ScreenDump().find(text) != std::string::npos; }, max.count(), 5);
}

CursorPos Machine::Cursor() const {
  const Core& m = impl_->core;
  uint16_t pos = m.BdaW(bda::CursorPos(m.Bda(bda::kActivePage)));
  // Row in the high byte, column in the low: 0C28h is row 12, column 40.
  return CursorPos{pos >> 8, pos & 0xFF};
}

CursorShape Machine::GetCursorShape() const {
  return CursorShape{impl_->core.Bda(bda::kCursorStart), impl_->core.Bda(bda::kCursorEnd)};
}
// Bits 5 and 6 are tested together: a start line of 20h is hidden, one of 60h is not.
bool Machine::CursorHidden() const { return (impl_->core.Bda(bda::kCursorStart) & 0x60) == 0x20; }

// ---- memory and DOS state ----

uint8_t Machine::ReadByte(uint16_t s, uint16_t o) const { return impl_->core.Rb(Core::Lin(s, o)); }
uint16_t Machine::ReadWord(uint16_t s, uint16_t o) const { return impl_->core.Rw(Core::Lin(s, o)); }
uint32_t Machine::ReadDword(uint16_t s, uint16_t o) const {
  // The second offset wraps within the segment: at FFFEh the high word comes from offset 0.
  return uint32_t(ReadWord(s, o)) | (uint32_t(ReadWord(s, uint16_t(o + 2))) << 16);
}
std::vector<uint8_t> Machine::ReadMem(uint32_t linear, size_t count) const {
  std::vector<uint8_t> out(count);
  const Core& c = impl_->core;
  // The length is compared by subtraction, so that a huge count cannot overflow the sum.
  if (linear < kMemSize && count <= kMemSize - linear) {  // no wrap: one copy
    // An empty vector may have a null data pointer, which memcpy must not be given even for no
    // bytes.
    if (count) std::memcpy(out.data(), &c.mem[linear], count);
    return out;
  }
  for (size_t i = 0; i < count; ++i) out[i] = c.Rb(uint32_t(linear + i));
  return out;
}
void Machine::WriteMem(uint32_t linear, const std::vector<uint8_t>& bytes) {
  impl_->core.WriteFromOutside(linear, bytes.data(), uint32_t(bytes.size()));
}
void Machine::WriteByte(uint16_t s, uint16_t o, uint8_t v) { WriteMem(Core::Lin(s, o), {v}); }
FarPtr Machine::Vector(uint8_t n) const { return impl_->core.GetVec(n); }
FarPtr Machine::RomEntry(uint8_t n) const { return FarPtr{impl_->core.RomEntryOffset(n), ROM_SEGMENT}; }
std::vector<Mcb> Machine::Mcbs() const { return impl_->dos.ReadMcbs(); }
uint32_t Machine::BiosTicks() const { return ReadDword(kBiosDataSegment, bda::kTicks); }
uint8_t Machine::InDos() const { return ReadByte(kDosDataSegment, impl_->dos.inDosOff); }
uint8_t Machine::CritErr() const { return ReadByte(kDosDataSegment, impl_->dos.critErrOff); }
FarPtr Machine::InDosAddress() const { return FarPtr{impl_->dos.inDosOff, kDosDataSegment}; }
FarPtr Machine::CritErrAddress() const { return FarPtr{impl_->dos.critErrOff, kDosDataSegment}; }
FarPtr Machine::SwappableDataArea() const {
  // Offset 0 stands for no such area, and the caller gets a default pointer.
  return impl_->dos.sdaOff ? FarPtr{impl_->dos.sdaOff, kDosDataSegment} : FarPtr{};
}
uint16_t Machine::CurrentPsp() const { return impl_->dos.currentPsp; }
FarPtr Machine::CurrentDta() const { return impl_->dos.dta; }
bool Machine::BreakChecking() const { return impl_->dos.breakCheck; }

Registers Machine::Regs() const {
  const Core& m = impl_->core;
  Registers r{};
  r.eax = m.Reg(UC_X86_REG_EAX);
  r.ebx = m.Reg(UC_X86_REG_EBX);
  r.ecx = m.Reg(UC_X86_REG_ECX);
  r.edx = m.Reg(UC_X86_REG_EDX);
  r.esi = m.Reg(UC_X86_REG_ESI);
  r.edi = m.Reg(UC_X86_REG_EDI);
  r.ebp = m.Reg(UC_X86_REG_EBP);
  r.esp = m.Reg(UC_X86_REG_ESP);
  r.cs = m.Seg(UC_X86_REG_CS);
  r.ds = m.Seg(UC_X86_REG_DS);
  r.es = m.Seg(UC_X86_REG_ES);
  r.ss = m.Seg(UC_X86_REG_SS);
  r.fs = m.Seg(UC_X86_REG_FS);
  r.gs = m.Seg(UC_X86_REG_GS);
  r.ip = m.IP();
  r.flags = m.Flags();
  return r;
}

// ---- disks ----

void Machine::SetDriveA(DriveState state, int times) {
  impl_->core.drives.a = state;
  // The count belongs to a failing state only; with Ready it is ignored and goes back to -1.
  impl_->core.drives.aTimes = state == DriveState::Ready ? -1 : times;
}
const std::vector<CritErrorRecord>& Machine::CritErrors() const { return impl_->dos.critErrors; }
void Machine::SetDiskBusy(double ms, bool reentrant) {
  impl_->bios.diskBusyMs = ms;
  impl_->bios.diskReentrant = reentrant;
}
uint64_t Machine::DiskCalls() const { return impl_->bios.diskCalls; }

// ---- sound ----

std::vector<Tone> Machine::Tones() const {
  std::vector<Tone> t = impl_->core.tones;
  // Only the copy is changed: a tone still sounding is given its length so far, 150 ms for one
  // begun at 100 ms when it is now 250.
  if (!t.empty() && t.back().sounding) t.back().durationMs = NowMs() - t.back().startMs;
  return t;
}
bool Machine::SpeakerOn() const { return impl_->core.systemPort.SpeakerOn(); }

// ---- timer and interrupts ----

uint32_t Machine::TimerDivisor() const { return impl_->core.pit.ch[0].divisor; }
// The divisor is never 0, as the timer stores 65,536 for it.
double Machine::TimerHz() const { return double(kPitHz) / impl_->core.pit.ch[0].divisor; }
// The mask keeps the index within the 16 lines of the two controllers.
uint64_t Machine::IrqCount(int irq) const { return impl_->core.irqCount[irq & 15]; }
uint8_t Machine::InService(int controller) const { return controller ? impl_->core.slavePic.isr : impl_->core.pic.isr; }
ChipState Machine::Chips() const {
  const Core& c = impl_->core;
  ChipState s;
  const Pic* pics[2] = {&c.pic, &c.slavePic};
  // Master first, then slave.
  for (int i = 0; i < 2; ++i) s.pic[i] = {pics[i]->imr, pics[i]->irr, pics[i]->isr, pics[i]->vectorBase};
  for (int i = 0; i < 3; ++i) s.pit[i] = {c.pit.ch[i].mode, c.pit.ch[i].access, c.pit.ch[i].divisor};
  s.port61 = c.systemPort.value;
  s.crtcIndex = c.crtc.index;
  s.crtc = c.crtc.regs;
  s.kbcCommandByte = c.kbc.commandByte;
  s.keyboardLeds = c.kbc.leds;
  return s;
}
uint64_t Machine::IntCount(uint8_t v) const { return impl_->core.intCount[v]; }
void Machine::RaiseIrq(int irq) { impl_->core.RaiseIrq(irq); }
void Machine::OnIrq(std::function<void(int)> cb) { impl_->core.irqCallbacks.push_back(std::move(cb)); }

// ---- instruction counts ----

static void RangeHook(uc_engine*, uint64_t, uint32_t, void* user) { ++*static_cast<uint64_t*>(user); }

// Counts the instructions executed from begin up to, but not including, end. The index returned
// serves both counters and counterStore, so the two must grow together.
int Machine::AddCounter(uint32_t begin, uint32_t end) {
  Core& m = impl_->core;
  m.counters.push_back(RangeCounter{begin, end});
  // The hook keeps a pointer to its count, so each count lives in its own allocation.
  auto* count = new uint64_t(0);
  m.counterStore.emplace_back(count);
  uc_hook h;
  // Unicorn's range includes its last address, hence end - 1. It takes a begin above the end as
  // all of memory, so begin must be less than end.
  uc_hook_add(m.uc, &h, UC_HOOK_CODE, (void*)RangeHook, count, begin, end - 1);
  m.counters.back().hook = h;
  // Code translated before the hook was added does not call it; flushing the range has it
  // translated again.
  m.FlushCode(begin, end);
  return int(m.counters.size() - 1);
}

// An index that AddCounter did not return, a negative one included, makes at() throw.
uint64_t Machine::InstructionCount(int counter) const { return *impl_->core.counterStore.at(size_t(counter)); }
void Machine::ResetCounter(int counter) { *impl_->core.counterStore.at(size_t(counter)) = 0; }

int Machine::AddProgramCounter(uint16_t psp) {
  // The memory block's header is the paragraph before the PSP, with the size in paragraphs at
  // offset 3. PSP 1000h with size 200h gives the range 10000h to 12000h; a later resize of the
  // block does not move it.
  uint16_t size = ReadWord(uint16_t(psp - 1), 3);
  return AddCounter(Core::Lin(psp, 0), Core::Lin(psp, 0) + uint32_t(size) * 16);
}

std::string Machine::Fault() const { return impl_->core.fault; }

}  // namespace pcsim

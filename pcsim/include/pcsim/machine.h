// pcsim: a deterministic emulated PC with its own BIOS and DOS, for scenario tests.
//
// A Machine is one PC: 1 MiB of memory, an 8253 timer, an 8259 interrupt controller, a keyboard
// controller, a speaker, colour or monochrome text video, a BIOS and a DOS whose services are
// real-mode code in ROM at F000h, and a command interpreter that runs programs one after another
// and keeps the memory of the resident ones. Nothing depends on the host clock: emulated time is
// the count of executed instructions at kInstructionsPerSecond, and `hlt` skips to the next
// event, so a scenario replays bit for bit.
//
// Typical scenario:
//
//     pcsim::Machine pc;                              // DOS 5.00, enhanced keyboard, no mouse
//     auto r = pc.Run("TALLEX.COM");                  // like typing TALLEX at the prompt
//     EXPECT_EQ(r.type, pcsim::ExitType::Resident);
//     pc.PressHotKey(0x0A, 0x26);                     // Alt + Left Shift + L
//     pc.RunFor(100);                                 // 100 emulated milliseconds
//     EXPECT_NE(pc.ScreenText(0).find("..."), std::string::npos);
//
// Rows and columns are counted from 0, as the BIOS counts them. Programs are found by name in
// the in-memory drive C: (AddFile), then in Config::searchPath (by default the build's dosbin
// folder, kDosBinDir), then as a host path.
//
// This interface only grows: existing declarations keep their meaning.
#pragma once

#include "pcsim/bios_data.h"
#include "pcsim/cp437.h"
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pcsim {

// Emulated time, for the calls that wait on the emulated PC: 4,772,728 instructions a second.
using EmulatedTime = std::chrono::duration<double, std::milli>;

// Emulated time: one instruction per clock of a 4.77 MHz CPU, i.e. exactly four instructions
// per input clock of the 8253 (1,193,182 Hz). 1 ms = 4,772.728 instructions.
inline constexpr uint64_t kInstructionsPerSecond = 4'772'728;
inline constexpr uint64_t kInstructionsPerPitClock = 4;
inline constexpr uint32_t kPitHz = 1'193'182;

#ifdef PCSIM_DOSBIN
inline constexpr const char* kDosBinDir = PCSIM_DOSBIN;
#else
inline constexpr const char* kDosBinDir = "";
#endif

// Where DOS keeps its data; the InDOS and critical-error bytes are at offsets within it.
inline constexpr uint16_t kDosDataSegment = 0x0080;

enum class DriveState : uint8_t { Ready, NotReady, WriteProtected };

// Config::defaultCritAnswer: the interpreter's critical-error handler asks at the console.
inline constexpr uint8_t kCritAskUser = 0xFF;

struct Config {
  // DOS version reported by 21h/30h (AL major, AH minor); any pair, e.g. 2.11, 3.00, 3.30, 10.00.
  uint8_t dosMajor = 5;
  uint8_t dosMinor = 0;
  // Offsets in kDosDataSegment. -1 chooses the version's usual layout: InDOS at 0321h (019Ch for
  // 3.00); the critical-error byte just after InDOS under 2.x, just before it from 3.00 on.
  int inDosOffset = -1;
  int critErrOffset = -1;
  bool enhancedKeyboard = true;  // bit 4 of 0040:0096
  bool mouse = false;            // 33h present, or its vector 0000:0000
  uint8_t videoMode = 3;         // start-up video mode (3 colour 80x25, 7 monochrome, ...)
  uint16_t memoryKb = 640;       // conventional memory, word at 0040:0013
  // Folders searched for programs after drive C:. Empty: kDosBinDir.
  std::vector<std::string> searchPath;
  // Answer of the default critical-error handler (24h): 0 ignore, 1 retry, 2 abort, 3 fail;
  // or kCritAskUser: the interpreter's handler asks as a real one does ("Not ready reading
  // drive A", "Abort, Retry, Ignore, Fail?" with what DOS offers) and reads each answer
  // through 21h/01h, so DOS waits for it with InDOS 1 and the critical-error byte set,
  // issuing 28h meanwhile.
  uint8_t defaultCritAnswer = 3;
  // Emulated milliseconds between two scan-code bytes from the keyboard controller.
  double keyByteGapMs = 1.0;
  // The keyboard controller puts the next queued byte into port 60h the moment the previous
  // one is read, and raises IRQ 1 for it, as QEMU's does by default (and as some BIOSes'
  // USB keyboard emulation does), instead of keyByteGapMs after the read. Port 61h's bit-7
  // acknowledge then leaves the buffer alone, as on an AT. In either mode, 8042 command ADh
  // on port 64h holds the next byte back until AEh.
  bool keyBytesAtOnce = false;
  // The BIOS's IRQ 1 handler offers each scan code to the keyboard intercept (15h, AH = 4Fh,
  // carry set; a handler that returns carry clear takes the key), and 15h/C0h's feature
  // byte 1 says so in bit 4, as AT-class BIOSes do. Off: an older BIOS without either.
  bool keyboardIntercept = true;
  // A 16h status call (01h/11h) that finds no key halts until the next interrupt before it
  // returns, as power-saving keyboard drivers do. Programs that poll for keys then cost
  // (almost) no host time while they wait; instruction counts of such waits change.
  bool idleKeyPolls = false;
  // Count executed instructions per translated block (Unicorn tells each block's length once)
  // rather than by a hook on every instruction: several times faster for code that stays in
  // registers, no faster for code that works in memory. Counts stay exact, but interrupts are
  // taken only between blocks: one may arrive a few instructions after its instant, and a
  // window such as `sti ... cli` inside one block lets no waiting interrupt in, which real
  // programs rely on. Off (the default): interrupts at the exact instruction.
  bool blockCounting = false;
  // BIOS services that a real BIOS runs with interrupts enabled do so here too, so that other
  // interrupts can arrive inside them: the keyboard's IRQ 1 handler until its end of interrupt
  // (the key's processing takes a stretch of instructions there), the timer's IRQ 0 handler
  // around its call of 1Ch, the disk service while it waits for its drive's interrupt, the
  // video service (a scroll moves one row at a time). Off: those handlers run with interrupts
  // disabled throughout (same instruction counts) and a disk call gets no drive interrupt.
  bool biosInterruptWindows = true;
  // With biosInterruptWindows, a disk call that reaches its drive waits this long for the
  // drive's interrupt (IRQ 6 for A:, IRQ 14 on the slave 8259 for the hard disk).
  double diskAccessMs = 1.0;
  // TypeText waits up to this long after each character for the buffer to be read.
  double typingWaitMs = 200;
  // Upper halves of EAX..ESP at a program's first instruction. DOS promises nothing there;
  // a non-zero value shows whether a program relies on them being clear.
  uint16_t entryHighBits = 0;
};

enum class ExitType : uint8_t { Normal = 0, CtrlC = 1, CriticalError = 2, Resident = 3 };

struct RunResult {
  bool finished = false;  // false: still running when the time allowed ran out
  ExitType type = ExitType::Normal;
  uint8_t code = 0;  // AL of 4Ch / 31h, as 21h/4Dh reports it
  uint16_t psp = 0;  // the program's PSP segment
};

struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;
  uint32_t Linear() const { return (uint32_t(segment) << 4) + offset; }
  bool operator==(const FarPtr&) const = default;
};

struct Mcb {
  uint16_t segment;  // of the MCB itself; the block starts one paragraph later
  char type;         // 'M' or 'Z'
  uint16_t owner;    // PSP segment of the owner, 0 free, 8 DOS
  uint16_t size;     // paragraphs
  std::string name;  // the 8 bytes at MCB+8: the owner's name as DOS 4 and later keep it
};

struct CursorPos {
  int row = 0;
  int col = 0;
  bool operator==(const CursorPos&) const = default;
};

// Shape as the BIOS keeps it at 0040:0060: start scan line (bit 5: hidden), end scan line.
struct CursorShape {
  uint8_t start = 0;
  uint8_t end = 0;
  bool operator==(const CursorShape&) const = default;
};

// One speaker tone: channel 2 at `divisor` while port 61h had bits 0 and 1 set.
struct Tone {
  uint32_t divisor = 0;
  double hz = 0;
  double startMs = 0;
  double durationMs = 0;  // up to now while still sounding
  bool sounding = false;
};

// A critical error as the 24h handler was given it, and what it answered.
struct CritErrorRecord {
  uint8_t ah = 0, al = 0;
  uint16_t di = 0;
  uint8_t inDos = 0, critErr = 0;  // the two bytes while the handler ran
  uint8_t answer = 0;
};

struct Registers {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp;
  uint16_t cs, ds, es, ss, fs, gs, ip, flags;
};

// The programmable chips' registers that a program can set, as they stand (Machine::Chips).
struct PicRegisters {
  uint8_t imr = 0, irr = 0, isr = 0;  // mask, request, in service
  uint8_t vectorBase = 0;             // ICW2
  bool operator==(const PicRegisters&) const = default;
};
struct PitChannelRegisters {
  uint8_t mode = 0;     // 0-5
  uint8_t access = 0;   // 1 low byte, 2 high byte, 3 low then high
  uint32_t reload = 0;  // 1-65536
  bool operator==(const PitChannelRegisters&) const = default;
};
struct ChipState {
  PicRegisters pic[2];  // master at 20h, slave at A0h
  PitChannelRegisters pit[3];
  uint8_t port61 = 0;
  uint8_t crtcIndex = 0;
  std::array<uint8_t, 32> crtc{};  // the 6845's registers at 3D4h/3B4h
  uint8_t kbcCommandByte = 0;      // the 8042's
  uint8_t keyboardLeds = 0;        // bit 0 Scroll Lock, 1 Num Lock, 2 Caps Lock
};

// Shift masks for PressHotKey and PressKeys: kRightShift, kLeftShift, kCtrl and kAlt, in the
// layout of 0040:0017 (pcsim/bios_data.h).

// Scan-code bytes (make and break, with Shift around them where the US layout needs it) that
// type `c`; empty when the layout has no key for it.
std::vector<uint8_t> ScanCodesForChar(char c);

// A run of instructions executed one after another with the interrupt flag clear.
struct InterruptsOffStretch {
  uint64_t instructions = 0;     // all of them, wherever they ran
  uint64_t watched = 0;          // those in the watched range
  uint32_t first = 0, last = 0;  // linear addresses of its first and last watched instruction
};

// The whole machine at one moment (Machine::Save).
struct Snapshot;

class Machine {
 public:
  explicit Machine(const Config& config = Config());
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Config& GetConfig() const;
  // Config::idleKeyPolls from now on: a scenario may let waits it does not look into halt
  // (a dialog waiting for its next key) and keep the program it tests polling at full speed.
  void SetIdleKeyPolls(bool on);

  // ---- The command interpreter ---------------------------------------------------------
  // Runs a program as if its name and tail were typed at the prompt, until it ends or stays
  // resident (or maxMs of emulated time pass: finished = false, the program keeps running).
  // finished = false too where it could not be handed over: a program still running, a machine
  // stopped by a fault.
  RunResult Run(const std::string& program, const std::string& tail = "", EmulatedTime max = std::chrono::seconds(10));
  // Starts a program and returns once its first instruction is about to run.
  bool Start(const std::string& program, const std::string& tail = "");
  // Runs until the program started last ends or stays resident; finished = false on time-out.
  RunResult WaitForExit(EmulatedTime max = std::chrono::seconds(10));
  bool ProgramRunning() const;
  RunResult LastResult() const;
  uint8_t ExitCode() const;  // of the program that ended last
  // True while the interpreter waits for a command line (21h/0Ah, InDOS 1, issuing 28h).
  bool AtPrompt() const;
  // A command line names a program, ECHO, or a batch file on drive C: (NAME.BAT, or NAME when
  // no program of that name is found), whose lines run one after another as the prompt runs
  // them; Start returns once a batch file is open. When Ctrl-C or Ctrl-Break ends one of its
  // programs through DOS's default 23h handling, the interpreter asks "Terminate batch file
  // (Y/N)? " and reads the answer through 21h/01h: Y ends the batch file, N goes on with its
  // next line. True from the batch file's opening until after its last line.
  bool BatchRunning() const;
  // Puts a file on drive C: (or A: with an "A:" prefix) as if copied there before the run, in
  // sectors of the disk; names are upper-cased 8.3. File reads them back from the disk.
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> File(const std::string& name) const;  // empty when absent
  bool FileExists(const std::string& name) const;

  // ---- Time ----------------------------------------------------------------------------
  void RunFor(double ms);
  // Until that many IRQ 0 have been delivered and the last one's handlers have sent their EOI
  // (at most 1 ms more).
  void RunTicks(int timerInterrupts);
  // `count` executed instructions (not halted time); with Config::blockCounting, up to the end
  // of the block that reaches the count.
  void RunInstructions(uint64_t count);
  // Runs until pred() holds (checked between slices of at most `stepMs`); false on time-out.
  bool RunUntil(const std::function<bool()>& pred, double maxMs, double stepMs = 1.0);
  // Takes the interrupts due now, as the next run would before its first instruction (a
  // halted processor first waits for the one that wakes it): after RunInstructions, the
  // machine stands where a watch point or a trace would see the next instruction.
  void DeliverInterrupts();
  double NowMs() const;
  uint64_t Cycles() const;  // emulated time in instruction units
  uint64_t InstructionsExecuted() const;

  // ---- Keyboard (scan code set 1, US layout) -------------------------------------------
  // Bytes go to port 60h one per IRQ 1, keyByteGapMs apart. The calls below queue them and
  // run emulated time until the controller has delivered all of them (plus a few ms).
  void SendScanCodes(const std::vector<uint8_t>& bytes);
  void KeyDown(uint8_t scan, bool extended = false);
  void KeyUp(uint8_t scan, bool extended = false);
  void PressKey(uint8_t scan, bool extended = false);  // make then break
  // Holds the shift keys of `mask` (kRightShift | kLeftShift | kCtrl | kAlt), presses `scan`,
  // releases everything in reverse order.
  void PressHotKey(uint8_t mask, uint8_t scan);
  // Types text with the shift key where the US layout needs it; '\r' or '\n' is Enter,
  // '\b' Backspace, '\t' Tab, '\x1b' Esc. After each character it waits (up to
  // Config::typingWaitMs) until the program has read the key from the BIOS buffer.
  void TypeText(const std::string& text);
  void PressEnter() { PressKey(0x1C); }
  void PressCtrlBreak();
  // Queues without running time (for scenarios that want the keys to arrive mid-program).
  void QueueScanCodes(const std::vector<uint8_t>& bytes);
  // A byte from the keyboard at once: latched (IRQ 1) at the next instruction boundary when
  // the controller's output is free, else the first in line once it has been read.
  void KeyByteNow(uint8_t byte);
  bool KeyboardIdle() const;  // every queued byte delivered and read
  // Key words waiting in the BIOS buffer (0040:001E), oldest first.
  std::vector<uint16_t> BiosKeyBuffer() const;
  uint8_t ShiftFlags() const;   // 0040:0017
  uint8_t ShiftFlags2() const;  // 0040:0018

  // ---- Screen --------------------------------------------------------------------------
  std::string ScreenText(int row) const;  // the characters of a row of the active page
  uint8_t ScreenChar(int row, int col) const;
  uint8_t ScreenAttr(int row, int col) const;
  std::vector<uint16_t> ScreenRowWords(int row) const;  // char | attr << 8
  std::string ScreenDump() const;                       // all rows, trailing blanks trimmed, '\n' after each
  std::string ScreenDumpUtf8() const;                   // the same with code page 437 shown as UTF-8
  // Runs until `text` appears anywhere on the screen; false on time-out.
  bool WaitForText(const std::string& text, EmulatedTime max = std::chrono::seconds(1));
  int ScreenRows() const;
  int ScreenColumns() const;
  uint8_t VideoMode() const;  // 0040:0049
  bool InTextMode() const;
  uint8_t ActivePage() const;
  CursorPos Cursor() const;  // of the active page
  CursorShape GetCursorShape() const;
  bool CursorHidden() const;

  // ---- Memory, vectors, DOS state ------------------------------------------------------
  uint8_t ReadByte(uint16_t segment, uint16_t offset) const;
  uint16_t ReadWord(uint16_t segment, uint16_t offset) const;
  uint32_t ReadDword(uint16_t segment, uint16_t offset) const;
  std::vector<uint8_t> ReadMem(uint32_t linear, size_t count) const;
  void WriteMem(uint32_t linear, const std::vector<uint8_t>& bytes);
  void WriteByte(uint16_t segment, uint16_t offset, uint8_t value);
  FarPtr Vector(uint8_t number) const;
  FarPtr RomEntry(uint8_t number) const;  // the ROM's own handler for a vector
  std::vector<Mcb> Mcbs() const;
  uint32_t BiosTicks() const;  // 0040:006C
  uint8_t InDos() const;
  uint8_t CritErr() const;
  FarPtr InDosAddress() const;
  FarPtr CritErrAddress() const;
  // 21h/5D06h's area (DOS 3.10 and later, else 0:0): the critical-error byte, InDOS, and at
  // +0Ch the DTA, +10h the current PSP, +14h the last return code, +16h the default drive,
  // +17h Ctrl-Break checking, which DOS keeps there between its calls.
  FarPtr SwappableDataArea() const;
  uint16_t CurrentPsp() const;
  FarPtr CurrentDta() const;
  bool BreakChecking() const;  // 21h/33h state
  Registers Regs() const;

  // ---- Disks ---------------------------------------------------------------------------
  // Behind the BIOS disk service (13h) lie drive A: (00h, a 1.44 MB diskette: 80 cylinders,
  // 2 heads, 18 sectors) and one hard disk (80h: 40 cylinders, 4 heads, 17 sectors); sectors
  // never written read as zeros. DOS keeps its files of A: and C: in these sectors and moves
  // them through 13h by the vector (so 25h and 26h, 13h and the files see the same sectors).
  // Drive A:; `times` >= 0 makes the state last that many failed DOS accesses (a sector DOS
  // asked the BIOS for in vain), then the drive is ready.
  void SetDriveA(DriveState state, int times = -1);
  const std::vector<CritErrorRecord>& CritErrors() const;
  // The next int 13h calls stay busy for `ms` with interrupts enabled; `reentrant` makes each
  // of them call int 13h once more from inside (through the vector).
  void SetDiskBusy(double ms, bool reentrant = false);
  uint64_t DiskCalls() const;

  // ---- Sound ---------------------------------------------------------------------------
  std::vector<Tone> Tones() const;
  bool SpeakerOn() const;

  // ---- Timer and interrupts ------------------------------------------------------------
  uint32_t TimerDivisor() const;  // channel 0, 65536 for 0
  double TimerHz() const;
  uint64_t IrqCount(int irq) const;         // hardware interrupts delivered
  uint64_t IntCount(uint8_t vector) const;  // int n instructions executed (software)
  // The in-service register of the master (0) or the slave (1) 8259: a bit stays set from the
  // interrupt's acknowledge to its end of interrupt.
  uint8_t InService(int controller = 0) const;
  // A device's request on that line (0-7 the master, 8-15 the slave), as its edge would
  // raise it: delivered by the controllers' rules from the next instruction boundary on.
  void RaiseIrq(int irq);
  ChipState Chips() const;
  // Called after each hardware interrupt is delivered (before its handler's first instruction).
  void OnIrq(std::function<void(int irq)> callback);

  // ---- Instruction counts --------------------------------------------------------------
  // Counts instructions executed at linear addresses [begin, end) from now on; the first call
  // for a range costs a translation flush, later reads are free.
  int AddCounter(uint32_t begin, uint32_t end);
  uint64_t InstructionCount(int counter) const;
  void ResetCounter(int counter);
  // A counter over a program's whole memory block (PSP segment to the end of its block).
  int AddProgramCounter(uint16_t psp);

  // ---- Watch points --------------------------------------------------------------------
  // Calls `callback` whenever the instruction at `linear` is about to execute, from inside the
  // run: it may read registers and memory and add or remove watch points, but must not run
  // time, queue keys or write memory. With Config::blockCounting the machine counts by
  // instruction from the first watch point on.
  int Watch(uint32_t linear, std::function<void()> callback);
  void Unwatch(int id);
  // Calls `callback` before every instruction with its linear address (InstructionsExecuted()
  // counts the instructions before it), until called with an empty one. Same rules as Watch.
  void Trace(std::function<void(uint32_t linear)> callback);

  // ---- Interrupts disabled ---------------------------------------------------------------
  // From now on (again from scratch at each call), the stretch with interrupts disabled that
  // holds the most instructions of [begin, end). Every instruction is looked at, so the run
  // is slower; the first call costs a translation flush.
  void WatchInterruptsOff(uint32_t begin, uint32_t end);
  InterruptsOffStretch LongestInterruptsOff() const;

  // ---- Snapshots -----------------------------------------------------------------------
  // The whole PC as it is now: the processor (every 32-bit register, the flags, the segments),
  // memory, both 8259s, the 8253, the keyboard controller and its queue, the speaker, the
  // drives and their sectors, the BIOS, DOS and the interpreter, and emulated time. Restored
  // into this machine or another one made with the same Config, the run goes on exactly as it
  // went on from the moment it was taken. Watch points, counters, OnIrq callbacks and the
  // interrupts-off watch are the scenario's and stay as they are. Both are called between
  // runs, never from a watch point's callback.
  std::shared_ptr<const Snapshot> Save() const;
  void Restore(const Snapshot& snapshot);

  // The last fault as text, empty if none: an unhandled CPU error, or DOS lost because a call
  // went on after another call had overwritten its frames on DOS's stack (a console function
  // called from 28h, a disk function from a critical-error handler). The run stops there.
  std::string Fault() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pcsim

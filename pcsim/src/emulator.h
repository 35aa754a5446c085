// The machine's insides, shared by the files that model its parts. Not installed: tests see
// only include/pcsim/machine.h.
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pcsim/machine.h"
#include "rom_layout.h"
#include "devices.h"

namespace pcsim {

// Fixed places in the emulated memory.
inline constexpr uint32_t kMemSize = 0x110000;    // 1 MiB and the area above it (A20 on)
inline constexpr uint16_t kBiosDataSeg = 0x0040;
inline constexpr uint16_t kFirstMcb = 0x0100;      // after DOS's data segment
inline constexpr uint16_t kShellPspParas = 0x40;   // the interpreter's PSP, buffers and stack
inline constexpr uint16_t kShellStackTop = 0x3FE;
inline constexpr uint16_t kShellLineBuffer = 0x180;
inline constexpr uint16_t kDosListOfLists = 0x0026;  // 21h/52h: ES:BX, first MCB at BX-2

// BIOS data: the drives' interrupt flags, set by their IRQ handlers for the waiting disk call.
inline constexpr uint16_t kFloppyDone = 0x3E;      // bit 7
inline constexpr uint16_t kFixedDiskDone = 0x8E;   // FFh

// Offsets in DOS's data segment besides InDOS and the critical-error byte.
inline constexpr uint16_t kDosNulDevice = 0x0048;    // device header handed to 24h (BP:SI)

struct OpenFile {
  std::string name;  // "C:NAME.EXT"
  uint32_t pos = 0;
  bool device = false;  // CON
  bool write = false;
};

// State of one DOS call that waits for keys or calls a critical-error handler.
struct DosCall {
  uint8_t function = 0;
  uint16_t ds = 0, dx = 0;       // 0Ah buffer
  std::string line;              // 0Ah text so far
  uint8_t key = 0;               // result character
  bool noKey = false;            // 06h: ZF for the caller
  uint8_t then = 0;              // 0Ch: the function to run after the flush
  bool ctrlC = false;
  // critical error
  uint8_t critAh = 0, critAl = 0, critCode = 0, answer = 0;
  uint8_t savedInDos = 0;
};

struct RangeCounter {
  uint32_t begin, end;
  uc_hook hook = 0;
};

struct Machine::Impl {
  explicit Impl(const Config& c);
  ~Impl();

  Config cfg;
  uc_engine* uc = nullptr;
  std::vector<uint8_t> mem;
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

  // ---- time and the run loop (cpu.cpp) ----
  uint64_t cycles = 0;        // emulated time at the start of the current slice
  uint64_t executed = 0;      // instructions executed
  uint64_t sliceStartExec = 0;
  uint64_t deadline = 0;      // stop before the instruction that would make executed exceed it
  uint32_t pc = 0;            // linear address of the next instruction
  bool halted = false;
  bool stopRequested = false;  // a trap or the shell asked the loop to return to the scenario
  bool inSlice = false;
  std::string fault;
  std::array<uint64_t, 16> irqCount{};
  std::array<uint64_t, 256> intCount{};
  std::vector<std::function<void(int)>> irqCallbacks;
  std::vector<RangeCounter> counters;
  std::vector<std::unique_ptr<uint64_t>> counterStore;

  uint64_t Now() const { return inSlice ? cycles + (executed - sliceStartExec) : cycles; }
  uint64_t MsToCycles(double ms) const { return uint64_t(ms * double(kInstructionsPerSecond) / 1000.0 + 0.5); }
  double CyclesToMs(uint64_t c) const { return double(c) * 1000.0 / double(kInstructionsPerSecond); }
  void RunUntilCycle(uint64_t target);
  void RunSlice(uint64_t limitCycle);
  uint64_t NextEventCycle() const;
  void ProcessEvents();
  void TryDeliverIrq();
  int PendingIrq();  // the master's choice, with the slave's request on IRQ 2
  void Interrupt(uint8_t vector, uint16_t returnIp);  // as the CPU enters an interrupt
  void RequestStop();
  void StopSoon() { if (inSlice) deadline = executed; }
  void OnCode(uint64_t address);
  void OnIntr(uint32_t intno);
  uint32_t OnIn(uint32_t port, int size);
  void OnOut(uint32_t port, int size, uint32_t value);
  void FlushCode(uint32_t begin, uint32_t end);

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
  uint8_t& B(uint32_t lin) { return mem[lin & 0x10FFFF]; }
  uint8_t Rb(uint32_t lin) const { return mem[lin % kMemSize]; }
  uint16_t Rw(uint32_t lin) const { return uint16_t(Rb(lin) | (Rb(lin + 1) << 8)); }
  void Wb(uint32_t lin, uint8_t v) { mem[lin % kMemSize] = v; }
  void Ww(uint32_t lin, uint16_t v) { Wb(lin, uint8_t(v)); Wb(lin + 1, uint8_t(v >> 8)); }
  static uint32_t Lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }
  uint8_t Bda(uint16_t off) const { return Rb(0x400 + off); }
  uint16_t BdaW(uint16_t off) const { return Rw(0x400 + off); }
  void SetBda(uint16_t off, uint8_t v) { Wb(0x400 + off, v); }
  void SetBdaW(uint16_t off, uint16_t v) { Ww(0x400 + off, v); }
  FarPtr GetVec(uint8_t n) const { return FarPtr{Rw(n * 4u), Rw(n * 4u + 2)}; }
  void SetVec(uint8_t n, FarPtr p) { Ww(n * 4u, p.offset); Ww(n * 4u + 2, p.segment); }
  void Push16(uint16_t v);
  uint16_t Pop16();
  std::string ReadAsciiz(uint16_t seg, uint16_t off, size_t max = 128) const;

  // ---- devices (devices.cpp) ----
  Pit pit;
  Pic pic;
  Pic slavePic;
  Kbc kbc;
  std::vector<Tone> tones;
  uint8_t port61 = 0;
  uint8_t crtcIndex = 0;
  std::array<uint8_t, 32> crtc{};
  uint8_t statusToggle = 0;
  void SpeakerUpdate();
  void PitOut(uint16_t port, uint8_t v);
  uint8_t PitIn(uint16_t port);

  // ---- BIOS (bios_*.cpp) ----
  void InitBios();
  void Trap(uint8_t id);
  void BiosTick();
  void BiosKeyboardIrq();
  void BiosKeyboardService();
  bool KeyBufferPush(uint16_t word);
  bool KeyBufferPeek(uint16_t& word) const;
  uint16_t KeyBufferPop();
  void BiosVideo();
  void BiosScrollRow();
  bool ScrollRow(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr,
                 uint8_t page, int index);
  void SetVideoMode(uint8_t mode);
  void SetTextRows(int rows);
  void Teletype(uint8_t ch, uint8_t page, int attr = -1);
  void Scroll(bool up, int lines, int top, int left, int bottom, int right, uint8_t attr,
              uint8_t page);
  uint32_t PageBase(uint8_t page) const;
  int Rows() const { return Bda(0x84) + 1; }
  int Cols() const { return BdaW(0x4A); }
  bool TextMode() const;
  void BiosDiskBegin();
  void BiosDiskWait();
  void BiosDiskEnd();
  void BiosSystem();
  void BiosTime();
  void BiosMouse();
  uint64_t diskBusyUntil = 0;
  uint64_t driveIrqAt = 0;     // when the drive of the call in progress interrupts; 0 none
  bool driveIrqFixed = false;  // IRQ 14 on the slave, else IRQ 6
  double diskBusyMs = 0;
  bool diskReentrant = false;
  int diskDepth = 0;
  uint64_t diskCalls = 0;
  int pauseBytes = 0;

  // ---- DOS (dos_*.cpp) ----
  void InitDos();
  uint16_t inDosOff = 0x321, critErrOff = 0x320;
  uint8_t& InDosByte() { return B(Lin(kDosDataSegment, inDosOff)); }
  uint8_t& CritErrByte() { return B(Lin(kDosDataSegment, critErrOff)); }
  uint16_t currentPsp = 0;
  FarPtr dta;
  bool breakCheck = false;
  uint8_t lastExitCode = 0;
  ExitType lastExitType = ExitType::Normal;
  uint16_t shellPsp = 0;
  std::vector<DosCall> calls;      // open DOS calls that wait or call out, innermost last
  std::map<std::string, std::vector<uint8_t>> files;  // "C:NAME.EXT"
  std::map<uint16_t, OpenFile> openFiles;             // by SFT index
  uint16_t nextSft = 5;
  DriveState driveA = DriveState::Ready;
  int driveATimes = -1;
  std::vector<CritErrorRecord> critErrors;
  uint8_t defaultDrive = 2;  // C:

  void DosEnter();
  void DosBreak();
  void Dos();
  bool ChecksCtrlC(uint8_t fn) const;
  void DosPolled();
  void DosTaken();
  void DosKey();
  void DosDone();
  void CritSetup();
  void CritAnswer();
  void CritResume();
  void FinishCall(bool lowerInDos = true);
  void DosFail(uint16_t error);
  void DosOk();
  // Console output: queued by the traps, then written through 29h by the ROM's drain, which
  // a trap that leaves output behind is sent through on its way back; the InDOS counts of
  // calls that ended meanwhile are lowered once their output is out.
  void DosWriteChar(uint8_t ch);
  void DosWriteString(const std::string& s);
  void StartConsoleDrain();
  void ConsoleNext();
  std::deque<uint8_t> conOut;
  int inDosHeld = 0;
  std::vector<int> drainInDosHeld;  // per drain in progress, innermost last
  bool DosFileCall(uint8_t fn);
  bool DriveAccess(int drive, bool write, uint8_t area);
  void AbsDisk(bool write);
  std::string DosPath(uint16_t seg, uint16_t off, int& drive) const;
  uint32_t JftEntry(uint16_t handle) const;
  int HandleToSft(uint16_t handle) const;
  int NewHandle(uint16_t sft);
  uint16_t lastError = 0;
  uint8_t pendingScan = 0;     // second half of an extended key for 01h/06h/07h/08h
  bool promptShown = false;
  bool execFailed = false;
  void CtrlCDefault();
  void CritDefault();

  // memory blocks
  int AllocBlock(uint16_t paras, uint16_t owner, uint16_t& segOut, uint16_t& largest);
  int FreeBlock(uint16_t seg);
  int ResizeBlock(uint16_t seg, uint16_t paras, uint16_t& largest);
  void FreeOwnedBy(uint16_t psp);
  void MergeFree();
  std::vector<Mcb> ReadMcbs() const;
  void SetMcbName(uint16_t blockSeg, const std::string& name);

  // processes and the interpreter
  struct Command { std::string program, tail; };
  std::deque<Command> commandQueue;
  bool programRunning = false;
  bool startedFlag = false;    // set when a queued program's first instruction is reached
  uint16_t lastProgramPsp = 0;
  RunResult lastResult;
  bool atPrompt = false;
  void ShellNext();
  void ShellLine();
  void ShellExec();
  Command nextCommand;  // echoed by ShellNext or read by ShellLine, run by ShellExec
  bool nextCommandQueued = false;
  void ShellReturn();
  void ShellPrompt();
  bool Exec(const std::string& program, const std::string& tail, std::string& error);
  bool FindProgram(const std::string& name, std::vector<uint8_t>& image, std::string& dosName);
  void Terminate(uint8_t code, ExitType type, uint16_t keepParas = 0);
  bool ShellIdle() const;
  void InjectCommand(const Command& c);

  // keyboard helpers for the API
  void QueueBytes(const std::vector<uint8_t>& bytes);
  void DrainKeyboard();
};

}  // namespace pcsim

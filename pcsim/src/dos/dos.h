// DOS: int 21h and the interrupts around it (20h, 23h-27h, 29h's console), its data (InDOS,
// the critical-error byte, the list of lists), the memory chain, the in-memory drives and
// files, loading and ending programs. Each service is the C++ half of a ROM entry; calls that
// wait for keys or call out keep their state in `calls` while the ROM runs the rest.
#pragma once

#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "board/core.h"

namespace pcsim {

// Fixed places in the emulated memory.
inline constexpr uint16_t kFirstMcb = 0x0100;  // after DOS's data segment
// The interpreter's block (its PSP, buffers and stack) and its environment behind it, sized so
// that the first program starts on a 4 KB page of its own. Unicorn takes a slow path for every
// write the emulated processor makes, and a slower one the more translated blocks the written
// page holds: with a program's code on the page of the interpreter's stack, every interrupt at
// the prompt paid for that program's translations.
inline constexpr uint16_t kShellPspParas = 0xEE;
inline constexpr uint16_t kShellEnvParas = 0x10;
static_assert((kFirstMcb + 1 + kShellPspParas + 1 + kShellEnvParas) % 0x100 == 0,
              "the first free block starts a 4 KB page");
inline constexpr uint16_t kShellStackTop = 0x3FE;
inline constexpr uint16_t kShellLineBuffer = 0x180;
inline constexpr uint16_t kDosListOfLists = 0x0026;  // 21h/52h: ES:BX, first MCB at BX-2

// Offsets in DOS's data segment besides InDOS and the critical-error byte.
inline constexpr uint16_t kDosNulDevice = 0x0048;  // device header handed to 24h (BP:SI)
inline constexpr uint16_t kDosStackTop = 0x0800;   // DOS's own stack, below the first MCB

// The swappable data area (21h/5D06h, DOS 3.10 and later) starts at the critical-error byte,
// with InDOS after it; these are its offsets of the state the emulated DOS keeps there.
inline constexpr uint16_t kSdaDta = 0x0C;  // dword
inline constexpr uint16_t kSdaPsp = 0x10;
inline constexpr uint16_t kSdaReturnCode = 0x14;  // AL the code, AH how the program ended
inline constexpr uint16_t kSdaDrive = 0x16;
inline constexpr uint16_t kSdaBreak = 0x17;  // Ctrl-Break checking
inline constexpr uint16_t kSdaSize = 0x18;

// DOS's sector buffer in its data segment, through which every sector it moves passes.
inline constexpr uint16_t kDosSectorBuffer = 0x0400;

// A file: its length and the sectors of its disk that hold it, in order. The table is DOS's
// own; the sectors are on the disk, and DOS moves them through 13h.
struct DosFile {
  uint32_t size = 0;
  std::vector<uint32_t> sectors;  // logical sector numbers
};

// Where a drive's files lie: A: is BIOS drive 00h, C: the hard disk 80h. DOS reads the
// directory sector for every lookup and writes it back for every change; files take sectors
// from the data area on.
struct DosDrive {
  uint8_t unit;
  DiskGeometry geometry;
  uint32_t directorySector;
  uint32_t dataStart;
};
inline constexpr DosDrive kDosDriveA{0x00, kDisketteGeometry, 19, 33};
inline constexpr DosDrive kDosDriveC{0x80, kHardDiskGeometry, 34, 64};

// One sector a call moves through 13h and DOS's sector buffer. A read copies `length` bytes
// from `offset` in the buffer to the caller's `linear` once the sector is in; a write copies
// them into the buffer before the sector goes out (a fresh sector's buffer starts as zeros).
struct SectorMove {
  uint8_t unit = 0;
  uint32_t lba = 0;
  bool write = false;
  bool fresh = false;
  uint8_t area = 0;  // for the critical error: 1 FAT, 2 directory, 3 data
  uint32_t linear = 0;
  uint16_t offset = 0, length = 0;
};

// DOS's names are upper case.
inline std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct OpenFile {
  std::string name;  // "C:NAME.EXT"
  uint32_t pos = 0;
  bool device = false;  // CON
  bool write = false;
  int handles = 1;  // job file table entries that lead here (21h/45h and 46h add some)
};

// The stacks DOS runs its calls on. The console functions (01h-0Ch) run on the console stack,
// or on the critical-error stack while a handler runs; every other call runs on the disk stack
// and ends the critical-error mode. DOS 3 and later serve a few calls (30h, 33h, 50h, 51h, 59h,
// 62h) on the caller's stack; DOS 2 counts 50h and 51h with the console functions. A call made
// on a stack that an unfinished call still holds overwrites that call's frames.
enum class DosStack : uint8_t { Caller, Console, CritError, Disk };

// State of one DOS call that waits for keys or calls a critical-error handler.
struct DosCall {
  uint8_t function = 0;
  uint16_t ds = 0, dx = 0;  // 0Ah buffer
  std::string line;         // 0Ah text so far
  uint8_t key = 0;          // result character
  bool noKey = false;       // 06h: ZF for the caller
  uint8_t then = 0;         // 0Ch: the function to run after the flush
  uint16_t count = 0;       // 3Fh from the console: bytes asked for
  bool ctrlC = false;
  // critical error
  uint8_t critAh = 0, critAl = 0, critCode = 0, answer = 0;
  uint8_t savedInDos = 0;
  uint16_t callerSs = 0;  // while DOS tidies up after the handler on its own stack
  uint32_t callerEsp = 0;
  DosStack stack = DosStack::Caller;
  int overwrittenBy = -1;  // the function of a call made on this call's stack meanwhile
  // sectors moved through 13h
  std::vector<SectorMove> moves;
  size_t moved = 0;        // of them done
  uint8_t biosStatus = 0;  // AH of the 13h call that failed, 0 for none
  bool onDiskStack = false;
  uint16_t diskSs = 0;  // the caller's stack while DOS works on its disk stack
  uint32_t diskEsp = 0;
};

// What the command interpreter hears of the programs it runs.
class ProcessEvents {
 public:
  virtual void Ended(const RunResult& result) = 0;

 protected:
  ~ProcessEvents() = default;
};

// DOS's links: the registers and memory of its own machine, and the interpreter it tells of a
// program's end.
struct DosWiring : CoreAccess {
  DosWiring(Core& c, ProcessEvents& to) : CoreAccess(c), events(to) {}
  ProcessEvents& events;
};

// DOS's own state beyond its memory: plain values, which a snapshot copies.
struct DosState {
  uint16_t inDosOff = 0x321, critErrOff = 0x320;
  uint16_t currentPsp = 0;
  FarPtr dta;
  bool breakCheck = false;
  uint16_t sdaOff = 0;
  uint8_t lastExitCode = 0;
  ExitType lastExitType = ExitType::Normal;
  uint16_t shellPsp = 0;
  std::vector<DosCall> calls;              // open DOS calls that wait or call out, innermost last
  std::map<std::string, DosFile> files;    // "C:NAME.EXT"
  std::map<uint16_t, OpenFile> openFiles;  // by SFT index
  std::vector<CritErrorRecord> critErrors;
  uint8_t defaultDrive = 2;  // C:
  uint16_t lastError = 0;
  uint8_t pendingScan = 0;  // second half of an extended key for 01h/06h/07h/08h
  std::string conLine;      // what the last line read from the console (3Fh) has left
  DosStack enteredStack = DosStack::Caller;
  uint16_t askAx = 0;  // what the interpreter's handler was given: AH the offers, AL the drive
  uint8_t askCode = 0;
  bool askShown = false;
  std::deque<uint8_t> conOut;
  int inDosHeld = 0;
  std::vector<int> drainInDosHeld;  // per drain in progress, innermost last
  bool sectorsMoved = false;        // the call being served again has its sectors behind it
};

struct Dos : DosWiring, DosState {
  Dos(Core& c, ProcessEvents& e) : DosWiring(c, e) {}
  void Init();

  uint8_t& InDosByte() { return B(Lin(kDosDataSegment, inDosOff)); }
  uint8_t& CritErrByte() { return B(Lin(kDosDataSegment, critErrOff)); }
  // The swappable data area's offset in kDosDataSegment, 0 where the version has none. The
  // state above goes into it after every call and comes out of it before the next, so that a
  // resident program that swaps the area swaps DOS's state.
  void SdaStore();
  void SdaLoad();
  void GiveConsoleLine(uint16_t seg, uint16_t off, uint16_t count);

  // ---- DOS's own stacks (dos_stacks.cpp) ----
  DosStack StackFor(uint8_t fn) const;
  void EnterStack(uint8_t fn);
  void OpenCall(DosCall c);  // a call that waits or calls out: it keeps its stack meanwhile
  bool Lost();               // the innermost open call's frames were overwritten: DOS is lost

  // ---- the calls (dos_calls.cpp) ----
  void DosEnter();
  void DosBreak();
  bool TakeBiosBreak();
  void EchoBreak();
  void KeyWaitBreak();
  void Call();
  bool ChecksCtrlC(uint8_t fn) const;
  void DosPolled();
  void DosTaken();
  void DosKey();
  void DosDone();
  void FinishCall(bool lowerInDos = true);
  void DosFail(uint16_t error);
  void DosOk();
  void CtrlCDefault();
  void CritDefault();
  void CritAsk();
  void CritKey();

  // Console output: queued by the traps, then written through 29h by the ROM's drain, which
  // a trap that leaves output behind is sent through on its way back; the InDOS counts of
  // calls that ended meanwhile are lowered once their output is out.
  void DosWriteChar(uint8_t ch);
  void DosWriteString(const std::string& s);
  bool OutputPending() const { return !conOut.empty(); }
  bool OutputDone() const { return conOut.empty() && drainInDosHeld.empty(); }
  void StartConsoleDrain();
  void ConsoleNext();

  // ---- files, drives and critical errors (dos_files.cpp) ----
  bool DosFileCall(uint8_t fn);
  bool DirectoryAccess(int drive, bool write);
  bool MoveSectors(std::vector<SectorMove> moves);
  void NextSector();
  void SectorDone();
  void FileDone();
  void AbsDisk(bool write);
  void AbsDone();
  static const DosDrive* DriveOf(int drive);
  std::vector<uint32_t> FreeSectors(const DosDrive& d, size_t count, const std::vector<uint32_t>& taken) const;
  // The host's side: a file put on a disk before the run, or read from it.
  void PutFile(const std::string& name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> FileBytes(const std::string& name) const;
  void CritSetup();
  void CritAnswer();
  void CritInDos();
  void CritResume();
  std::string DosPath(uint16_t seg, uint16_t off, int& drive) const;
  uint32_t JftEntry(uint16_t handle) const;
  int HandleToSft(uint16_t handle) const;
  int OpenHandleSft(uint16_t handle);  // HandleToSft, failing the call with "bad handle" at -1
  int NewHandle(uint16_t sft);
  int FreeSft() const;                  // the lowest unused entry of the file table, or -1
  void ReleaseHandle(uint16_t handle);  // its file table entry goes with its last handle

  // ---- memory blocks (dos_memory.cpp) ----
  int AllocBlock(uint16_t paras, uint16_t owner, uint16_t& segOut, uint16_t& largest);
  int FreeBlock(uint16_t seg);
  int ResizeBlock(uint16_t seg, uint16_t paras, uint16_t& largest);
  void FreeOwnedBy(uint16_t psp);
  void MergeFree();
  std::vector<Mcb> ReadMcbs() const;
  void SetMcbName(uint16_t blockSeg, const std::string& name);

  // ---- programs (dos_process.cpp) ----
  bool Exec(const std::string& program, const std::string& tail, std::string& error);
  bool FindProgram(const std::string& name, std::vector<uint8_t>& image, std::string& dosName);
  void Terminate(uint8_t code, ExitType type, uint16_t keepParas = 0);
  void DivideOverflow();
  void KeepResident27();
};

}  // namespace pcsim

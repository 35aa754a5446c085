// One PC booted from a copy of the FreeDOS 1.3 floppy in QEMU (TCG, headless), driven from a
// GoogleTest test: programs and a start-up batch file put on the floppy, keys pressed through
// QMP, the text screen, the BIOS data area and the 8259s read while it runs, files read back
// afterwards. Every wait polls with a time-out.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "text_screen.h"

// One 8259 as QEMU's monitor reports it.
struct PicRegisters {
  uint8_t Irr = 0, Imr = 0, Isr = 0;
};
struct PicState {
  PicRegisters Master, Slave;
  bool Valid = false;
};

// The BIOS data area fields the scenarios compare.
struct BiosState {
  std::vector<uint8_t> Bytes;  // 0040:0000 to 0040:00FF
  uint8_t Byte(int offset) const { return Bytes[offset]; }
  uint16_t Word(int offset) const { return uint16_t(Bytes[offset] | Bytes[offset + 1] << 8); }
  uint8_t ShiftFlags() const { return Byte(0x17); }
  uint8_t ShiftFlags2() const { return Byte(0x18); }
  uint8_t CursorColumn() const { return Byte(0x50); }
  uint8_t CursorRow() const { return Byte(0x51); }
  uint16_t CursorShape() const { return Word(0x60); }
  uint8_t VideoMode() const { return Byte(0x49); }
  uint32_t Ticks() const { return uint32_t(Word(0x6C) | uint32_t(Word(0x6E)) << 16); }
};

class FreedosMachine {
 public:
  using Seconds = std::chrono::duration<double>;

  // A fresh copy of the floppy for this test, made to boot straight to the prompt.
  explicit FreedosMachine(const std::string& testName);
  ~FreedosMachine();
  FreedosMachine(const FreedosMachine&) = delete;
  FreedosMachine& operator=(const FreedosMachine&) = delete;

  // Before Boot: files on the floppy (A:) and an optional hard disk (C:).
  // build/dosbin/NAME.COM; for TALLEX, the file TALLEX_COM names when it is set (another build,
  // to see a scenario fail on it).
  void AddProgram(const std::string& name);
  void WriteFile(const std::string& dosName, const std::string& contents);
  // A batch line that runs the command and then writes its exit code to TAG.EC on A:.
  static std::string RunRecorded(const std::string& commandLine, const std::string& tag);
  void AddHardDisk(int megabytes);
  // The emulated clock runs on executed instructions instead of the host's time, so that the
  // timer's interrupts keep their rate in the guest's work however busy the host is; on the
  // host's time those that fall due while QEMU waits for a processor are lost.
  void UseInstructionClock() { instructionClock_ = true; }
  void WriteDiskFile(const std::string& dosName, const std::string& contents);
  // A second floppy drive, B:, with no disk in it until InsertDiskB.
  void AddDriveB();
  // A host folder copied with everything in it to C:\DOSDIR (names must be 8.3).
  void WriteDiskTree(const std::filesystem::path& hostFolder, const std::string& dosDir);

  // Starts QEMU with these lines after the standard head of FDAUTO.BAT; the shell waits at
  // its prompt when they are done.
  void Boot(const std::vector<std::string>& batchLines);
  // Ends QEMU; files can be read back afterwards.
  void Quit();

  // While it runs.
  std::vector<uint8_t> ReadMemory(uint32_t address, size_t size);
  // Through the processor's paging, as a program sees it: under an EMM in V86 mode upper
  // memory blocks lie elsewhere in physical memory.
  std::vector<uint8_t> ReadLinearMemory(uint32_t address, size_t size);
  TextScreen Screen();
  BiosState Bios();
  PicState Pic();
  // The processor stopped between two instructions, and running again; I/O ports read and
  // written through QEMU's monitor as the guest would (meant for a paused PC).
  void Pause();
  void Resume();
  uint8_t InPort(uint16_t port);
  void OutPort(uint16_t port, uint8_t value);
  // Polls until the predicate holds; false after the time-out.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::duration<double> timeout);
  bool WaitForText(const std::string& text, std::chrono::duration<double> timeout);
  bool WaitForPrompt(std::chrono::duration<double> timeout);

  // A blank formatted 1.44 MB disk goes into B:, with its write-protect tab set or not; the
  // drive signals the change as a real one does. EjectDiskB leaves the drive empty again.
  void InsertDiskB(bool writeProtected);
  void EjectDiskB();

  // Keys by QEMU's names ("alt", "shift" for the left Shift, "l", "ret"...), pressed in order
  // and released in reverse; the call returns when the guest has taken the last release.
  // Each event is sent once the guest has taken the one before.
  void PressKeys(const std::vector<std::string>& keys);
  // Characters of the US layout, each pressed and released, with Shift where needed.
  void Type(const std::string& text);
  // The same with the events `gapMs` apart on the host's clock, whether or not the guest has
  // taken the one before (a fast typist rolling keys, text pasted into the emulator's window),
  // in bursts of 12 that QEMU's keyboard queue can hold; they return once the guest has taken
  // the last.
  void PressKeysFast(const std::vector<std::string>& keys, double gapMs = 2);
  void TypeFast(const std::string& text, double gapMs = 2);
  // Alt + Left Shift + L, one key at a time, each shift key waited for in the BIOS's flags.
  void PressHotKey();
  // Every key is taken by the time PressKeys returns: nothing is left to wait for.
  void WaitForKeys();

  // After Quit.
  std::string ReadFile(const std::string& dosName) const;      // from A:, "" when missing
  std::string ReadDiskFile(const std::string& dosName) const;  // from C:
  // C:\DOSDIR with everything in it copied into the host folder, which must not exist yet.
  void ReadDiskTree(const std::string& dosDir, const std::filesystem::path& hostFolder) const;
  // The images themselves, for checks of whole disks.
  std::filesystem::path HardDiskImage() const { return disk_; }
  std::filesystem::path DiskBImage() const { return work_ / "b.img"; }  // as InsertDiskB left it
  static constexpr uint32_t HardDiskPartitionOffset = 63 * 512;
  int ExitCode(const std::string& tag) const;  // -1 when not recorded

  // The last screen read, for failure messages.
  std::string LastScreenText() const { return lastScreen_.Text(); }
  std::filesystem::path Work() const { return work_; }

 private:
  void Start();
  void KeyEvent(const std::string& key, bool down);
  void SendKeyEvent(const std::string& key, bool down);
  void SendFast(const std::vector<std::pair<std::string, bool>>& events, double gapMs);
  void WaitForKeyboard(const std::string& what);
  void Kill();
  std::string Command(const std::string& json);
  std::string Human(const std::string& command);
  std::vector<uint8_t> SavedMemory(const std::string& command, uint32_t address, size_t size);
  void Mtools(const std::string& command) const;
  bool KeyboardBusy();
  std::string BiosWarnings() const;

  std::filesystem::path work_, floppy_, disk_, socket_;
  bool instructionClock_ = false, driveB_ = false;
  int pid_ = -1;
  int qmp_ = -1;
  std::string inbox_;
  TextScreen lastScreen_;
};

// Every core of the host busy for as long as it lives, as on a user's busy machine.
class HostLoad {
 public:
  HostLoad();
  ~HostLoad();
  HostLoad(const HostLoad&) = delete;
  HostLoad& operator=(const HostLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> sink_{0};
  std::vector<std::thread> spinners_;
};

// What is wrong with the floppy image (missing, or not the one expected); empty when all is well.
std::string FreedosImageProblem();

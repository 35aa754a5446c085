// The BIOS: start-up state of the interrupt table and the BIOS data area, the trap dispatch
// from the ROM, and the small services (timer tick, disk, equipment, memory, time of day,
// system services, mouse, serial and printer).
#include "emulator.h"

namespace pcsim {

void Machine::Impl::InitBios() {
  for (int v = 0; v < 256; ++v) SetVec(uint8_t(v), FarPtr{RomEntryOffset(uint8_t(v)), ROM_SEGMENT});
  if (!cfg.mouse) SetVec(0x33, FarPtr{0, 0});
  for (int v = 0x60; v < 0x68; ++v) SetVec(uint8_t(v), FarPtr{0, 0});  // free for programs
  SetBdaW(0x10, 0x0021);  // one floppy drive, 80x25 colour
  SetBdaW(0x13, cfg.memoryKb);
  SetBdaW(0x1A, 0x1E);
  SetBdaW(0x1C, 0x1E);
  SetBdaW(0x80, 0x1E);
  SetBdaW(0x82, 0x3E);
  SetBda(0x96, cfg.enhancedKeyboard ? 0x10 : 0x00);
  SetBda(0x17, 0);
  SetBda(0x18, 0);
  SetVideoMode(cfg.videoMode);
  // The model byte at F000:FFFE: an AT.
  Wb(0xFFFFE, 0xFC);
  if (!cfg.biosInterruptWindows)
    for (uint16_t at = RomLabel(LABEL_WINDOWS); at < RomLabel(LABEL_WINDOWS_END); at += 2)
      Wb(Lin(ROM_SEGMENT, Rw(Lin(ROM_SEGMENT, at))), 0x90);  // sti -> nop
}

void Machine::Impl::Trap(uint8_t id) {
  switch (id) {
    case T_TICK: BiosTick(); break;
    case T_KEY: BiosKeyboardIrq(); break;
    case T_KBD: BiosKeyboardService(); break;
    case T_VIDEO: BiosVideo(); break;
    case T_SCROLL_ROW: BiosScrollRow(); break;
    case T_DISK_BEGIN: BiosDiskBegin(); break;
    case T_DISK_WAIT: BiosDiskWait(); break;
    case T_DISK_END: BiosDiskEnd(); break;
    case T_FLOPPY_IRQ: SetBda(kFloppyDone, uint8_t(Bda(kFloppyDone) | 0x80)); break;
    case T_FIXED_DISK_IRQ: SetBda(kFixedDiskDone, 0xFF); break;
    case T_DOS_ENTER: DosEnter(); break;
    case T_DOS_BREAK: DosBreak(); break;
    case T_DOS: Dos(); break;
    case T_DOS_POLLED: DosPolled(); break;
    case T_DOS_TAKEN: DosTaken(); break;
    case T_CON_NEXT: ConsoleNext(); break;
    case T_DOS_KEY: DosKey(); break;
    case T_DOS_DONE: DosDone(); break;
    case T_CRIT_SETUP: CritSetup(); break;
    case T_CRIT_ANSWER: CritAnswer(); break;
    case T_CRIT_RESUME: CritResume(); break;
    case T_SHELL_NEXT: ShellNext(); break;
    case T_SHELL_LINE: ShellLine(); break;
    case T_SHELL_EXEC: ShellExec(); break;
    case T_SHELL_RETURN: ShellReturn(); break;
    case T_ABS_DISK: AbsDisk(false); break;
    case T_ABS_WRITE: AbsDisk(true); break;
    case T_EQUIPMENT: SetAX(BdaW(0x10)); break;
    case T_MEMSIZE: SetAX(BdaW(0x13)); break;
    case T_PRINTSCREEN: break;
    case T_DIVIDE:
      DosWriteString("\r\nDivide overflow\r\n");
      Terminate(0xFF, ExitType::Normal);
      break;
    case T_SERIAL: SetAX(0x8000); break;            // time-out: no port
    case T_PRINTER: SetAH(0x30); break;             // selected, not busy, no time-out
    case T_CTRL_C: CtrlCDefault(); break;
    case T_CRIT_DEFAULT: CritDefault(); break;
    case T_MOUSE: BiosMouse(); break;
    case T_SYSTEM: BiosSystem(); break;
    case T_TIME: BiosTime(); break;
    case T_TSR27: {
      uint16_t paras = uint16_t((uint32_t(DX()) + 15) / 16);
      Terminate(0, ExitType::Resident, paras);
      break;
    }
    default: break;
  }
}

// IRQ 0's BIOS part: the tick count with its midnight roll-over (1,573,040 ticks a day).
void Machine::Impl::BiosTick() {
  uint32_t t = uint32_t(BdaW(0x6C)) | (uint32_t(BdaW(0x6E)) << 16);
  if (++t >= 0x1800B0) {
    t = 0;
    SetBda(0x70, 1);
  }
  SetBdaW(0x6C, uint16_t(t));
  SetBdaW(0x6E, uint16_t(t >> 16));
  if (Bda(0x40)) SetBda(0x40, uint8_t(Bda(0x40) - 1));
}

void Machine::Impl::BiosTime() {
  uint8_t fn = AH();
  if (fn == 0x00) {
    SetCX(BdaW(0x6E));
    SetDX(BdaW(0x6C));
    SetAL(Bda(0x70));
    SetBda(0x70, 0);
  } else if (fn == 0x01) {
    SetBdaW(0x6E, CX());
    SetBdaW(0x6C, DX());
    SetBda(0x70, 0);
  } else {
    SetCallerFlag(0x01, true);
  }
}

// Disk calls: one that reaches a drive waits for the drive's interrupt, as a real BIOS waits
// for the controller; each one can be held busy for longer with interrupts enabled and can
// call itself once through the vector, so that programs guarding the disk see both situations.
namespace {
bool ReachesDrive(uint8_t fn, uint8_t drive) {
  bool known = drive == 0 || drive == 0x80;
  return known && (fn == 0x00 || (fn >= 0x02 && fn <= 0x05) || fn == 0x0C);
}
}  // namespace

void Machine::Impl::BiosDiskBegin() {
  ++diskCalls;
  ++diskDepth;
  bool nest = diskReentrant && diskDepth == 1;
  if (diskBusyMs > 0) diskBusyUntil = std::max(diskBusyUntil, Now() + MsToCycles(diskBusyMs));
  uint8_t drive = uint8_t(DX());
  if (cfg.biosInterruptWindows && ReachesDrive(AH(), drive)) {
    bool fixed = drive & 0x80;
    SetBda(fixed ? kFixedDiskDone : kFloppyDone,
           fixed ? 0 : uint8_t(Bda(kFloppyDone) & 0x7F));
    driveIrqAt = Now() + std::max<uint64_t>(1, MsToCycles(cfg.diskAccessMs));
    driveIrqFixed = fixed;
  }
  SetFlag(0x01, nest);
}

void Machine::Impl::BiosDiskWait() {
  uint8_t drive = uint8_t(DX());
  bool waiting = Now() < diskBusyUntil;
  if (cfg.biosInterruptWindows && ReachesDrive(AH(), drive))
    waiting |= (drive & 0x80) ? Bda(kFixedDiskDone) == 0 : !(Bda(kFloppyDone) & 0x80);
  SetFlag(0x40, waiting);
}

void Machine::Impl::BiosDiskEnd() {
  if (diskDepth > 0) --diskDepth;
  uint8_t fn = AH();
  uint8_t drive = uint8_t(DX());
  bool floppy = drive < 0x80;
  bool ok = true;
  uint8_t status = 0;
  if (floppy && drive == 0) {
    if (driveA == DriveState::NotReady) {
      ok = false;
      status = 0x80;
    } else if (driveA == DriveState::WriteProtected && (fn == 0x03 || fn == 0x05)) {
      ok = false;
      status = 0x03;
    }
  } else if (floppy || drive > 0x80) {
    ok = false;
    status = 0x01;
  }
  switch (fn) {
    case 0x00:
      ok = true;
      status = 0;
      break;
    case 0x01:
      status = 0;
      ok = true;
      break;
    case 0x02:
      if (ok) std::memset(&B(Lin(Seg(UC_X86_REG_ES), BX())), 0, size_t(AL()) * 512);
      break;
    case 0x08:
      if (drive == 0x80) {
        SetCX(0xFFFF);
        SetDX(0x0F01);
      } else if (drive == 0) {
        SetCX(0x4F12);
        SetDX(0x0101);
        SetBX(0x0004);
      }
      break;
    case 0x15:
      SetAH(drive == 0 ? 0x01 : (drive == 0x80 ? 0x03 : 0x00));
      SetCallerFlag(0x01, false);
      return;
    default:
      break;
  }
  SetAH(status);
  SetCallerFlag(0x01, !ok);
}

void Machine::Impl::BiosSystem() {
  uint8_t fn = AH();
  switch (fn) {
    case 0x4F:  // keyboard intercept: pass the scan code on unchanged
      SetCallerFlag(0x01, true);
      break;
    case 0x88:
      SetAX(0);
      SetCallerFlag(0x01, false);
      break;
    case 0x90:
    case 0x91:
      SetAH(0);
      SetCallerFlag(0x01, false);
      break;
    default:
      SetAH(0x86);
      SetCallerFlag(0x01, true);
      break;
  }
}

void Machine::Impl::BiosMouse() {
  switch (AX()) {
    case 0x0000:
      SetAX(0xFFFF);
      SetBX(2);
      break;
    case 0x0003:
      SetBX(0);
      SetCX(0);
      SetDX(0);
      break;
    default:
      break;
  }
}

}  // namespace pcsim

// The BIOS: start-up state of the interrupt table and the BIOS data area, and the small
// services (timer tick, disk, time of day, system services, mouse).
#include "bios/bios.h"

namespace pcsim {

void Bios::Init() {
  for (int v = 0; v < 256; ++v) SetVec(uint8_t(v), FarPtr{core.RomEntryOffset(uint8_t(v)), ROM_SEGMENT});
  if (!cfg.mouse) SetVec(0x33, FarPtr{0, 0});
  for (int v = 0x60; v < 0x68; ++v) SetVec(uint8_t(v), FarPtr{0, 0});  // free for programs
  SetBdaW(bda::kEquipment, 0x0021);                                    // one floppy drive, 80x25 colour
  SetBdaW(bda::kMemoryKb, cfg.memoryKb);
  SetBda(bda::kHardDisks, 1);  // hard disks
  SetBdaW(bda::kKeyHead, 0x1E);
  SetBdaW(bda::kKeyTail, 0x1E);
  SetBdaW(bda::kKeyBufferStart, 0x1E);
  SetBdaW(bda::kKeyBufferEnd, 0x3E);
  SetBda(bda::kKeyboardFlags3, cfg.enhancedKeyboard ? 0x10 : 0x00);
  SetBda(bda::kShiftFlags, 0);
  SetBda(bda::kShiftFlags2, 0);
  SetVideoMode(cfg.videoMode);
  // The model byte at F000:FFFE: an AT.
  Wb(0xFFFFE, 0xFC);
  // 15h/C0h's configuration table, where the AT keeps it: length 8, model, submodel,
  // revision, feature byte 1 (bit 6 a second 8259, bit 4 IRQ 1 calls the keyboard
  // intercept), feature bytes 2 to 5.
  const uint8_t configuration[10] = {8, 0, 0xFC, 0x01, 0x00, uint8_t(0x40 | (cfg.keyboardIntercept ? 0x10 : 0)),
                                     0, 0, 0,    0};
  for (int i = 0; i < 10; ++i) Wb(Lin(ROM_SEGMENT, uint16_t(kConfigurationTable + i)), configuration[i]);
  if (!cfg.keyboardIntercept) {
    uint32_t call = Lin(ROM_SEGMENT, RomLabel(LABEL_KEY_INTERCEPT));
    Wb(call, 0x90);
    Wb(call + 1, 0x90);
  }
  if (!cfg.biosInterruptWindows)
    for (uint16_t at = RomLabel(LABEL_WINDOWS); at < RomLabel(LABEL_WINDOWS_END); at += 2)
      Wb(Lin(ROM_SEGMENT, Rw(Lin(ROM_SEGMENT, at))), 0x90);  // sti -> nop
}

// IRQ 0's BIOS part: the tick count with its midnight roll-over (1,573,040 ticks a day).
void Bios::Tick() {
  uint32_t t = uint32_t(BdaW(bda::kTicks)) | (uint32_t(BdaW(bda::kTicksHigh)) << 16);
  if (++t >= 0x1800B0) {
    t = 0;
    SetBda(bda::kMidnight, 1);
  }
  SetBdaW(bda::kTicks, uint16_t(t));
  SetBdaW(bda::kTicksHigh, uint16_t(t >> 16));
  if (Bda(bda::kMotorCount)) SetBda(bda::kMotorCount, uint8_t(Bda(bda::kMotorCount) - 1));
}

void Bios::Time() {
  uint8_t fn = AH();
  if (fn == 0x00) {
    SetCX(BdaW(bda::kTicksHigh));
    SetDX(BdaW(bda::kTicks));
    SetAL(Bda(bda::kMidnight));
    SetBda(bda::kMidnight, 0);
  } else if (fn == 0x01) {
    SetBdaW(bda::kTicksHigh, CX());
    SetBdaW(bda::kTicks, DX());
    SetBda(bda::kMidnight, 0);
  } else {
    SetCallerFlag(kFlagCarry, true);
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

void Bios::DiskBegin() {
  ++diskCalls;
  ++diskDepth;
  bool nest = diskReentrant && diskDepth == 1;
  if (diskBusyMs > 0) core.drives.busyUntil = std::max(core.drives.busyUntil, Now() + MsToCycles(diskBusyMs));
  uint8_t drive = uint8_t(DX());
  if (cfg.biosInterruptWindows && ReachesDrive(AH(), drive)) {
    bool fixed = drive & 0x80;
    SetBda(fixed ? bda::kFixedDiskDone : bda::kFloppyStatus, fixed ? 0 : uint8_t(Bda(bda::kFloppyStatus) & 0x7F));
    core.drives.irqAt = Now() + std::max<uint64_t>(1, MsToCycles(cfg.diskAccessMs));
    core.drives.irqFixed = fixed;
  }
  SetFlag(kFlagCarry, nest);
}

void Bios::DiskWait() {
  uint8_t drive = uint8_t(DX());
  bool waiting = Now() < core.drives.busyUntil;
  if (cfg.biosInterruptWindows && ReachesDrive(AH(), drive))
    waiting |= (drive & 0x80) ? Bda(bda::kFixedDiskDone) == 0 : !(Bda(bda::kFloppyStatus) & 0x80);
  SetFlag(kFlagZero, waiting);
}

void Bios::DiskEnd() {
  if (diskDepth > 0) --diskDepth;
  uint8_t fn = AH();
  uint8_t drive = uint8_t(DX());
  bool floppy = drive < 0x80;
  // The wait has seen its drive's interrupt: the flag goes back, as a real BIOS's wait does
  // (once the outermost of calls made from inside one another ends: they share the flag).
  if (cfg.biosInterruptWindows && diskDepth == 0 && ReachesDrive(fn, drive))
    SetBda(floppy ? bda::kFloppyStatus : bda::kFixedDiskDone, floppy ? uint8_t(Bda(bda::kFloppyStatus) & 0x7F) : 0);
  bool ok = true;
  uint8_t status = 0;
  if (floppy && drive == 0) {
    if (core.drives.a == DriveState::NotReady) {
      ok = false;
      status = 0x80;
    } else if (core.drives.a == DriveState::WriteProtected && (fn == 0x03 || fn == 0x05)) {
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
    case 0x03:
      if (ok) ok = DiskTransfer(floppy ? core.drives.diskette : core.drives.hardDisk, fn == 0x03, status);
      break;
    case 0x08:
      if (drive == 0x80) {
        const DiskGeometry& g = core.drives.hardDisk.geometry;
        uint16_t lastCylinder = uint16_t(g.cylinders - 1);
        SetCX(uint16_t((lastCylinder & 0xFF) << 8 | (lastCylinder >> 2 & 0xC0) | g.sectors));
        SetDX(uint16_t((g.heads - 1) << 8 | 1));
      } else if (drive == 0) {
        SetCX(0x4F12);
        SetDX(0x0101);
        SetBX(0x0004);
      }
      break;
    case 0x15:
      SetAH(drive == 0 ? 0x01 : (drive == 0x80 ? 0x03 : 0x00));
      SetCallerFlag(kFlagCarry, false);
      return;
    default: break;
  }
  SetAH(status);
  SetCallerFlag(kFlagCarry, !ok);
}

// 02h read and 03h write: AL sectors from cylinder (CH, bits 6-7 of CL), head DH, sector
// (bits 0-5 of CL) on, to or from ES:BX; a transfer that runs off the track's end goes on at
// the next head and cylinder, as multi-track controllers do. AL returns the sectors moved.
bool Bios::DiskTransfer(DiskStore& disk, bool write, uint8_t& status) {
  uint16_t cylinder = uint16_t(CX() >> 8 | (CX() & 0xC0) << 2);
  uint8_t sector = uint8_t(CX() & 0x3F);
  uint8_t head = uint8_t(DX() >> 8);
  uint8_t count = AL();
  uint16_t es = Seg(UC_X86_REG_ES);
  uint16_t offset = BX();
  uint8_t done = 0;
  for (; done < count; ++done) {
    uint8_t buffer[512];
    uint32_t at = Lin(es, uint16_t(offset + done * 512u));
    bool found;
    if (write) {
      for (int i = 0; i < 512; ++i) buffer[i] = Rb(at + uint32_t(i));
      found = disk.Write(cylinder, head, sector, buffer);
    } else {
      found = disk.Read(cylinder, head, sector, buffer);
      if (found) core.WriteFromOutside(at, buffer, 512);  // as a controller's DMA
    }
    if (!found) break;
    if (++sector > disk.geometry.sectors) {
      sector = 1;
      if (++head >= disk.geometry.heads) {
        head = 0;
        ++cylinder;
      }
    }
  }
  SetAL(done);
  if (done < count) {
    status = 0x04;
    return false;
  }
  return true;
}

void Bios::System() {
  uint8_t fn = AH();
  switch (fn) {
    case 0x4F:  // keyboard intercept: pass the scan code on unchanged
      SetCallerFlag(kFlagCarry, true);
      break;
    case 0xC0:
      SetSeg(UC_X86_REG_ES, ROM_SEGMENT);
      SetBX(kConfigurationTable);
      SetAH(0);
      SetCallerFlag(kFlagCarry, false);
      break;
    case 0x88:  // extended memory: none
      SetAX(0);
      SetCallerFlag(kFlagCarry, false);
      break;
    case 0x86:  // the wait's end (WaitBegin)
    case 0x90:
    case 0x91:
      SetAH(0);
      SetCallerFlag(kFlagCarry, false);
      break;
    case 0xE8:
      if (AL() == 0x01) {  // E801h: no memory from 1 MB to 16 MB, none above
        SetAX(0);
        SetBX(0);
        SetCX(0);
        SetDX(0);
        SetCallerFlag(kFlagCarry, false);
        break;
      }
      [[fallthrough]];  // E820h's memory map is not offered
    default:
      SetAH(0x86);
      SetCallerFlag(kFlagCarry, true);
      break;
  }
}

// 86h: CX:DX microseconds from now.
void Bios::WaitBegin() {
  uint64_t us = uint64_t(CX()) << 16 | DX();
  waitUntil = Now() + us * kInstructionsPerSecond / 1'000'000;
}

void Bios::Mouse() {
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
    default: break;
  }
}

}  // namespace pcsim

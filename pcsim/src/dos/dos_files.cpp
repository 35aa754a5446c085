// DOS file handles on drives A: and C:, whose sectors DOS moves through the BIOS disk service
// by the vector as a real DOS does (so a program hooking 13h sees every one); the critical
// error raised through interrupt 24h when the BIOS fails a sector; and the absolute disk calls
// 25h and 26h, which move the same sectors.
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "dos/dos.h"

namespace pcsim {

namespace {
constexpr uint8_t kAreaDirectory = 2, kAreaData = 3;
constexpr uint16_t kErrNotFound = 2, kErrNoHandles = 4, kErrBadHandle = 6, kErrFailOn24 = 0x53;
constexpr uint16_t kErrWriteProtect = 0x13, kErrNotReady = 0x15, kErrSectorNotFound = 0x1B;
constexpr uint16_t kErrGeneralFailure = 0x1F;

// The critical-error code (DI for 24h, AL for 25h and 26h) of a BIOS disk status.
uint8_t CritCode(uint8_t biosStatus) {
  switch (biosStatus) {
    case 0x80: return 0x02;  // time-out: not ready
    case 0x03: return 0x00;  // write-protected
    case 0x04: return 0x08;  // sector not found
    default: return 0x0C;    // general failure
  }
}

uint16_t CritError(uint8_t code) {
  switch (code) {
    case 0x00: return kErrWriteProtect;
    case 0x02: return kErrNotReady;
    case 0x08: return kErrSectorNotFound;
    default: return kErrGeneralFailure;
  }
}

uint16_t ChsCx(const DiskGeometry& g, uint32_t lba, uint8_t& head) {
  uint32_t track = lba / g.sectors;
  uint16_t cylinder = uint16_t(track / g.heads);
  head = uint8_t(track % g.heads);
  uint8_t sector = uint8_t(lba % g.sectors + 1);
  return uint16_t((cylinder & 0xFF) << 8 | (cylinder >> 2 & 0xC0) | sector);
}
}  // namespace

std::string Dos::DosPath(uint16_t seg, uint16_t off, int& drive) const {
  std::string s = ReadAsciiz(seg, off, 128);
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  drive = defaultDrive;
  if (s.size() >= 2 && s[1] == ':') {
    drive = s[0] - 'A';
    s = s.substr(2);
  }
  size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  return std::string(1, char('A' + drive)) + ":" + s;
}

// The job file table of the current process: far pointer at PSP:34h, size at PSP:32h.
uint32_t Dos::JftEntry(uint16_t handle) const {
  uint32_t p = Lin(currentPsp, 0);
  if (handle >= Rw(p + 0x32)) return 0;
  return Lin(Rw(p + 0x36), uint16_t(Rw(p + 0x34) + handle));
}

int Dos::HandleToSft(uint16_t handle) const {
  uint32_t e = JftEntry(handle);
  if (!e || Rb(e) == 0xFF) return -1;
  return Rb(e);
}

int Dos::OpenHandleSft(uint16_t handle) {
  const int sft = HandleToSft(handle);
  if (sft < 0) DosFail(kErrBadHandle);
  return sft;
}

// Entries 0 to 4 are the devices; FFh in a job file table marks a free handle.
int Dos::FreeSft() const {
  for (int sft = 5; sft < 0xFF; ++sft)
    if (!openFiles.count(uint16_t(sft))) return sft;
  return -1;
}

void Dos::ReleaseHandle(uint16_t handle) {
  int sft = HandleToSft(handle);
  Wb(JftEntry(handle), 0xFF);
  auto it = openFiles.find(uint16_t(sft));
  if (it != openFiles.end() && --it->second.handles <= 0) openFiles.erase(it);
}

int Dos::NewHandle(uint16_t sft) {
  uint32_t p = Lin(currentPsp, 0);
  for (uint16_t h = 0; h < Rw(p + 0x32); ++h) {
    uint32_t e = JftEntry(h);
    if (Rb(e) == 0xFF) {
      Wb(e, uint8_t(sft));
      return h;
    }
  }
  return -1;
}

const DosDrive* Dos::DriveOf(int drive) { return drive == 0 ? &kDosDriveA : drive == 2 ? &kDosDriveC : nullptr; }

// A lookup in a drive's directory reads its directory sector; a change writes it back.
bool Dos::DirectoryAccess(int drive, bool write) {
  const DosDrive* d = DriveOf(drive);
  if (!d) return true;
  SectorMove m;
  m.unit = d->unit;
  m.lba = d->directorySector;
  m.area = kAreaDirectory;
  std::vector<SectorMove> moves{m};
  if (write) {
    m.write = true;
    moves.push_back(m);
  }
  return MoveSectors(moves);
}

// The sectors of the file call being served: true once they have moved and the call goes on;
// false while the ROM moves them through 13h, after which T_DOS_FILE_DONE serves the call
// again from the start. A call plans its sectors only once, so the second time through finds
// them moved.
bool Dos::MoveSectors(std::vector<SectorMove> moves) {
  if (sectorsMoved) {
    sectorsMoved = false;
    return true;
  }
  if (moves.empty()) return true;
  DosCall c;
  c.function = AH();
  c.moves = std::move(moves);
  OpenCall(c);
  JumpTo(LABEL_DOS_FILE);
  return false;
}

// T_DOS_SECTOR: the registers of the next 13h call, on DOS's disk stack (the first time);
// ZF=1 once none is left or one has failed, back on the caller's stack.
void Dos::NextSector() {
  if (calls.empty() || Lost()) {
    SetFlag(kFlagZero, true);
    return;
  }
  DosCall& c = calls.back();
  if (!c.onDiskStack) {
    c.onDiskStack = true;
    c.diskSs = Seg(UC_X86_REG_SS);
    c.diskEsp = Reg(UC_X86_REG_ESP);
    SetSeg(UC_X86_REG_SS, kDosDataSegment);
    SetReg(UC_X86_REG_ESP, kDosStackTop);
  }
  if (c.biosStatus || c.moved == c.moves.size()) {
    SetSeg(UC_X86_REG_SS, c.diskSs);
    SetReg(UC_X86_REG_ESP, c.diskEsp);
    SetFlag(kFlagZero, true);
    return;
  }
  const SectorMove& m = c.moves[c.moved];
  uint32_t buffer = Lin(kDosDataSegment, kDosSectorBuffer);
  if (m.write) {
    if (m.fresh)
      for (uint32_t i = 0; i < 512; ++i) Wb(buffer + i, 0);
    for (uint32_t i = 0; i < m.length; ++i) Wb(buffer + m.offset + i, Rb(m.linear + i));
  }
  const DiskGeometry& g = m.unit & 0x80 ? kDosDriveC.geometry : kDosDriveA.geometry;
  uint8_t head;
  SetCX(ChsCx(g, m.lba, head));
  SetDX(uint16_t(head << 8 | m.unit));
  SetAX(uint16_t((m.write ? 0x0300 : 0x0200) | 1));
  SetSeg(UC_X86_REG_ES, kDosDataSegment);
  SetBX(kDosSectorBuffer);
  SetFlag(kFlagZero, false);
}

// T_DOS_SECTOR_DONE: the BIOS's answer in CF and AH. A read hands its bytes to the caller.
// A failure on A: counts down the accesses a scenario keeps the drive failing for.
void Dos::SectorDone() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  const SectorMove& m = c.moves[c.moved];
  if (Flags() & kFlagCarry) {
    c.biosStatus = AH() ? AH() : 0x20;
    if (m.unit == 0 && core.drives.aTimes > 0 && --core.drives.aTimes == 0) {
      core.drives.a = DriveState::Ready;
      core.drives.aTimes = -1;
    }
    return;
  }
  uint32_t buffer = Lin(kDosDataSegment, uint16_t(kDosSectorBuffer + m.offset));
  if (!m.write) {
    // A real DOS copies with the processor, which sees its own writes.
    uint8_t bytes[512];
    for (uint32_t i = 0; i < m.length; ++i) bytes[i] = Rb(buffer + i);
    core.WriteFromOutside(m.linear, bytes, m.length);
  }
  ++c.moved;
}

// T_DOS_FILE_DONE: the sectors have moved, and the call is served again to finish; or the
// BIOS failed one, and DOS raises the critical error.
void Dos::FileDone() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  if (c.biosStatus) {
    const SectorMove& m = c.moves[c.moved];
    c.critCode = CritCode(c.biosStatus);
    c.critAl = m.unit & 0x80 ? 2 : 0;
    c.critAh = uint8_t((m.write ? 1 : 0) | (m.area << 1) | (cfg.dosMajor >= 3 ? 0x38 : 0x00));
    JumpTo(LABEL_DOS_CRIT);
    return;
  }
  uint8_t fn = c.function;
  calls.pop_back();
  sectorsMoved = true;
  bool done = DosFileCall(fn);
  sectorsMoved = false;
  if (done) FinishCall();
}

// The lowest free sectors of a drive's data area, apart from `taken`.
std::vector<uint32_t> Dos::FreeSectors(const DosDrive& d, size_t count, const std::vector<uint32_t>& taken) const {
  uint32_t total = SectorCount(d.geometry);
  std::vector<bool> used(total, false);
  char letter = char('A' + (d.unit & 0x80 ? 2 : 0));
  for (const auto& [name, file] : files)
    if (name[0] == letter)
      for (uint32_t lba : file.sectors) used[lba] = true;
  for (uint32_t lba : taken) used[lba] = true;
  std::vector<uint32_t> out;
  for (uint32_t lba = d.dataStart; lba < total && out.size() < count; ++lba)
    if (!used[lba]) out.push_back(lba);
  return out;
}

void Dos::PutFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const DosDrive* d = DriveOf(name[0] - 'A');
  if (!d) throw std::invalid_argument("pcsim: files live on A: or C:, not " + name);
  files.erase(name);
  DosFile f;
  f.size = uint32_t(bytes.size());
  f.sectors = FreeSectors(*d, (bytes.size() + 511) / 512, {});
  if (f.sectors.size() * 512 < bytes.size()) throw std::length_error("pcsim: no room on the disk for " + name);
  DiskStore& disk = d->unit & 0x80 ? core.drives.hardDisk : core.drives.diskette;
  for (size_t i = 0; i < f.sectors.size(); ++i) {
    uint8_t sector[512] = {};
    size_t n = std::min<size_t>(512, bytes.size() - i * 512);
    std::memcpy(sector, bytes.data() + i * 512, n);
    disk.WriteLba(f.sectors[i], sector);
  }
  files[name] = f;
}

std::vector<uint8_t> Dos::FileBytes(const std::string& name) const {
  auto it = files.find(name);
  if (it == files.end()) return {};
  const DiskStore& disk = name[0] == 'A' ? core.drives.diskette : core.drives.hardDisk;
  std::vector<uint8_t> out;
  for (uint32_t lba : it->second.sectors) {
    uint8_t sector[512];
    disk.ReadLba(lba, sector);
    out.insert(out.end(), sector, sector + 512);
  }
  out.resize(it->second.size);
  return out;
}

// T_CRIT_SETUP: the caller's registers are on the stack; load the handler's arguments and set
// the two flags as DOS has them while its handler runs: critical error 1, InDOS one lower.
void Dos::CritSetup() {
  DosCall& c = calls.back();
  SetAX(uint16_t((c.critAh << 8) | c.critAl));
  core.SetReg16(UC_X86_REG_EDI, c.critCode);
  core.SetReg16(UC_X86_REG_EBP, kDosDataSegment);
  core.SetReg16(UC_X86_REG_ESI, kDosNulDevice);
  c.savedInDos = InDosByte();
  if (InDosByte()) --InDosByte();
  CritErrByte() = 1;
  CritErrorRecord r;
  r.ah = c.critAh;
  r.al = c.critAl;
  r.di = c.critCode;
  r.inDos = InDosByte();
  r.critErr = CritErrByte();
  critErrors.push_back(r);
}

// T_CRIT_ANSWER: DOS goes on with the failed call on its own stack. The caller's registers
// stay where the handler found them.
void Dos::CritAnswer() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  c.answer = AL();
  if (!critErrors.empty()) critErrors.back().answer = c.answer;
  CritErrByte() = 0;
  c.callerSs = Seg(UC_X86_REG_SS);
  c.callerEsp = Reg(UC_X86_REG_ESP);
  SetSeg(UC_X86_REG_SS, kDosDataSegment);
  SetReg(UC_X86_REG_ESP, kDosStackTop);
}

// T_CRIT_IN_DOS: counted back into InDOS, the caller's stack again for the registers.
void Dos::CritInDos() {
  if (calls.empty() || Lost()) return;
  const DosCall& c = calls.back();
  InDosByte() = c.savedInDos;
  SetSeg(UC_X86_REG_SS, c.callerSs);
  SetReg(UC_X86_REG_ESP, c.callerEsp);
  SetFlag(kFlagInterrupt, false);
}

// T_CRIT_RESUME: the caller's registers are back. Answers the caller may not give are
// turned into the next stronger one, as DOS does.
void Dos::CritResume() {
  if (calls.empty() || Lost()) return;
  DosCall c = calls.back();
  calls.pop_back();
  uint8_t a = c.answer;
  if (cfg.dosMajor < 3 && a == 3) a = 2;
  if (a > 3) a = 2;
  uint16_t error = CritError(c.critCode);
  switch (a) {
    case 0:
      if (c.function == 0x3F) {
        SetAX(0);
        DosOk();
      } else if (c.function == 0x40) {
        SetAX(CX());
        DosOk();
      } else {
        DosFail(error);
      }
      FinishCall();
      return;
    case 1:
      FinishCall();
      JumpTo(LABEL_DOS_RETRY);
      return;
    case 3:
      DosFail(kErrFailOn24);
      FinishCall();
      return;
    default: Terminate(0, ExitType::CriticalError); return;
  }
}

bool Dos::DosFileCall(uint8_t fn) {
  uint16_t ds = Seg(UC_X86_REG_DS), dx = DX(), bx = BX(), cx = CX();
  uint8_t al = AL();
  int drive = defaultDrive;
  switch (fn) {
    case 0x39:
    case 0x3A:
    case 0x3B: {
      DosPath(ds, dx, drive);
      if (!DirectoryAccess(drive, fn != 0x3B)) return false;
      DosOk();
      return true;
    }
    case 0x3C:
    case 0x3D: {
      std::string name = DosPath(ds, dx, drive);
      if (!DriveOf(drive)) {
        DosFail(3);
        return true;
      }
      if (!DirectoryAccess(drive, fn == 0x3C)) return false;
      if (fn == 0x3C)
        files[name] = DosFile{};
      else if (!files.count(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      int free = FreeSft();
      int h = free < 0 ? -1 : NewHandle(uint16_t(free));
      uint16_t sft = uint16_t(free);
      if (h < 0) {
        DosFail(kErrNoHandles);
        return true;
      }
      openFiles[sft] = OpenFile{name, 0, false, fn == 0x3C || (al & 3) != 0};
      SetAX(uint16_t(h));
      DosOk();
      return true;
    }
    case 0x3E: {
      int sft = OpenHandleSft(bx);
      if (sft < 0) return true;
      ReleaseHandle(bx);
      DosOk();
      return true;
    }
    case 0x3F:
    case 0x40: {
      int sft = OpenHandleSft(bx);
      if (sft < 0) return true;
      uint32_t buf = Lin(ds, dx);
      if (fn == 0x3F && sft == 1) {  // the console: a line edited as 0Ah edits it, CR LF at its end
        if (!conLine.empty()) {
          GiveConsoleLine(ds, dx, cx);
          return true;
        }
        DosCall c;
        c.function = fn;
        c.ds = ds;
        c.dx = dx;
        c.count = cx;
        OpenCall(c);
        JumpTo(LABEL_DOS_KEY_WAIT);
        return false;
      }
      if (sft < 5) {
        if (fn == 0x40 && sft == 1)
          for (uint16_t i = 0; i < cx; ++i) DosWriteChar(Rb(buf + i));
        SetAX(fn == 0x40 ? cx : 0);
        DosOk();
        return true;
      }
      auto it = openFiles.find(uint16_t(sft));
      if (it == openFiles.end()) {
        DosFail(kErrBadHandle);
        return true;
      }
      OpenFile& f = it->second;
      if (buf + cx > kRealModeEnd) {
        char text[96];
        std::snprintf(text, sizeof text, "int 21h/%02Xh: %u bytes at %04X:%04X run past the end of memory", fn, cx, ds,
                      dx);
        Refuse(text);
        return false;
      }
      const DosDrive& d = *DriveOf(f.name[0] - 'A');
      DosFile& file = files[f.name];
      std::vector<SectorMove> moves;
      SectorMove m;
      m.unit = d.unit;
      m.area = kAreaData;
      if (fn == 0x3F) {
        uint32_t n = f.pos < file.size ? std::min<uint32_t>(cx, file.size - f.pos) : 0;
        for (uint32_t done = 0; done < n; done += m.length) {
          uint32_t at = f.pos + done;
          m.lba = file.sectors[at / 512];
          m.offset = uint16_t(at % 512);
          m.length = uint16_t(std::min<uint32_t>(512 - m.offset, n - done));
          m.linear = buf + done;
          moves.push_back(m);
        }
        if (!MoveSectors(moves)) return false;
        f.pos += n;
        SetAX(uint16_t(n));
      } else if (cx == 0) {  // a write of nothing sets the end of the file where it stands
        file.size = f.pos;
        file.sectors.resize(std::min<size_t>(file.sectors.size(), (f.pos + 511) / 512));
        SetAX(0);
      } else {
        // Sectors the write covers only in part are read first; sectors new to the file
        // (from its old end on, the gap a seek past it left included) start as zeros.
        uint32_t end = f.pos + cx;
        std::vector<uint32_t> sectors = file.sectors;
        size_t need = (end + 511) / 512, had = sectors.size();
        if (need > had) {
          std::vector<uint32_t> more = FreeSectors(d, need - had, sectors);
          if (more.size() < need - had) {  // the disk is full: nothing written
            SetAX(0);
            DosOk();
            return true;
          }
          sectors.insert(sectors.end(), more.begin(), more.end());
        }
        for (size_t i = std::min<size_t>(had, f.pos / 512); i < f.pos / 512; ++i) {
          m.lba = sectors[i];
          m.write = m.fresh = true;
          m.offset = m.length = 0;
          moves.push_back(m);
        }
        for (uint32_t done = 0; done < cx; done += m.length) {
          uint32_t at = f.pos + done;
          size_t index = at / 512;
          m.lba = sectors[index];
          m.offset = uint16_t(at % 512);
          m.length = uint16_t(std::min<uint32_t>(512 - m.offset, cx - done));
          m.linear = buf + done;
          m.fresh = index >= had;
          if (!m.fresh && m.length < 512) {
            SectorMove read = m;
            read.write = false;
            read.length = 0;
            moves.push_back(read);
          }
          m.write = true;
          moves.push_back(m);
        }
        if (!MoveSectors(moves)) return false;
        file.sectors = sectors;
        file.size = std::max(file.size, end);
        f.pos = end;
        SetAX(cx);
      }
      DosOk();
      return true;
    }
    case 0x41: {
      std::string name = DosPath(ds, dx, drive);
      if (!DirectoryAccess(drive, true)) return false;
      if (!files.erase(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      DosOk();
      return true;
    }
    case 0x42: {
      int sft = OpenHandleSft(bx);
      if (sft < 0) return true;
      auto it = openFiles.find(uint16_t(sft));
      if (it == openFiles.end()) {
        SetAX(0);
        SetDX(0);
        DosOk();
        return true;
      }
      int64_t off = int32_t((uint32_t(cx) << 16) | dx);
      int64_t base = al == 0 ? 0 : al == 1 ? it->second.pos : int64_t(files[it->second.name].size);
      int64_t pos = std::max<int64_t>(0, base + off);
      it->second.pos = uint32_t(pos);
      SetAX(uint16_t(pos));
      SetDX(uint16_t(pos >> 16));
      DosOk();
      return true;
    }
    case 0x43: {
      std::string name = DosPath(ds, dx, drive);
      if (!DirectoryAccess(drive, al == 1)) return false;
      if (!files.count(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      if (al == 0) SetCX(0x20);
      DosOk();
      return true;
    }
    case 0x44: {
      if (al == 0x00) {
        int sft = OpenHandleSft(bx);
        if (sft < 0) return true;
        uint16_t info = sft == 1 ? 0x80D3 : sft < 5 ? 0x80C0 : uint16_t(openFiles[uint16_t(sft)].name[0] - 'A');
        SetDX(info);
        SetAX(info);
      } else if (al == 0x08) {
        SetAX(uint8_t(bx) == 1 ? 0 : 1);
      } else {
        SetAX(0);
      }
      DosOk();
      return true;
    }
    case 0x45:
    case 0x46: {
      int sft = OpenHandleSft(bx);
      if (sft < 0) return true;
      if (fn == 0x45) {
        int h = NewHandle(uint16_t(sft));
        if (h < 0) {
          DosFail(kErrNoHandles);
          return true;
        }
        SetAX(uint16_t(h));
      } else {
        uint32_t e = JftEntry(cx);
        if (!e) {
          DosFail(kErrBadHandle);
          return true;
        }
        if (Rb(e) != 0xFF) ReleaseHandle(cx);
        Wb(e, uint8_t(sft));
      }
      if (auto it = openFiles.find(uint16_t(sft)); it != openFiles.end()) ++it->second.handles;
      DosOk();
      return true;
    }
    case 0x47:
      Wb(Lin(ds, uint16_t(Reg(UC_X86_REG_ESI))), 0);
      DosOk();
      return true;
    default: SetAL(0); return true;
  }
}

// Absolute disk read (25h) and write (26h): CX sectors from logical sector DX of drive AL
// (0 A:, 2 C:) at DS:BX, moved through 13h as the file calls move theirs. The result is in CF
// and AX of the flags the stub leaves, since these return by far return with the caller's
// flags still on the stack; ZF=1 from T_ABS_DISK: refused at once, nothing to move.
void Dos::AbsDisk(bool write) {
  const DosDrive* d = DriveOf(AL());
  if (!d) {
    SetAX(0x0101);
    SetFlag(kFlagCarry, true);
    SetFlag(kFlagZero, true);
    return;
  }
  uint32_t buffer = Lin(Seg(UC_X86_REG_DS), BX());
  if (buffer + uint32_t(CX()) * 512 > kRealModeEnd) {
    char text[96];
    std::snprintf(text, sizeof text, "int %02Xh: %u sectors at %04X:%04X run past the end of memory",
                  write ? 0x26 : 0x25, CX(), Seg(UC_X86_REG_DS), BX());
    Refuse(text);
    SetFlag(kFlagZero, true);
    return;
  }
  DosCall c;
  c.function = write ? 0x26 : 0x25;
  for (uint32_t i = 0; i < CX(); ++i) {
    SectorMove m;
    m.unit = d->unit;
    m.lba = DX() + i;
    m.write = write;
    m.area = kAreaData;
    m.linear = buffer + i * 512;
    m.length = 512;
    c.moves.push_back(m);
  }
  // DOS's disk stack, whatever unfinished call holds it.
  for (DosCall& open : calls)
    if (open.stack == DosStack::Disk && open.overwrittenBy < 0) open.overwrittenBy = c.function;
  calls.push_back(c);
  calls.back().stack = DosStack::Disk;
  SetFlag(kFlagZero, false);
}

// T_ABS_DONE: AH the BIOS's status and AL the critical-error code when a sector failed.
void Dos::AbsDone() {
  if (calls.empty() || Lost()) return;
  DosCall c = calls.back();
  calls.pop_back();
  if (c.biosStatus) SetAX(uint16_t(c.biosStatus << 8 | CritCode(c.biosStatus)));
  SetFlag(kFlagCarry, c.biosStatus != 0);
}

}  // namespace pcsim

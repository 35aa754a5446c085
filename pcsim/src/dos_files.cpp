// DOS file handles over an in-memory disk (drive C: always ready, drive A: ready, not ready or
// write-protected), the critical error raised through interrupt 24h when A: fails, and the
// absolute disk calls 25h and 26h.
#include <cstdio>

#include "dos.h"

namespace pcsim {

namespace {
constexpr uint16_t CF = 0x0001;
// The area goes into bits 1 and 2 of the AH handed to interrupt 24h, so a new value must fit in
// two bits.
constexpr uint8_t kAreaDirectory = 2, kAreaData = 3;
constexpr uint16_t kErrNotFound = 2, kErrNoHandles = 4, kErrBadHandle = 6, kErrFailOn24 = 0x53;
constexpr uint16_t kErrWriteProtect = 0x13, kErrNotReady = 0x15;
}  // namespace

// Reduces a path to the key used in `files`: upper case, drive letter, colon, bare name.
// Directories are dropped, so with C: as default "\sub\a.txt" becomes "C:A.TXT" and names the same
// file as "c:a.txt". `drive` counts from 0 for A:.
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
  // A handle past the table's size gives 0, which callers must test before they use the address.
  if (handle >= Rw(p + 0x32)) return 0;
  return Lin(Rw(p + 0x36), uint16_t(Rw(p + 0x34) + handle));
}

// Gives -1 both for a handle outside the table and for a free one.
int Dos::HandleToSft(uint16_t handle) const {
  uint32_t e = JftEntry(handle);
  if (!e || Rb(e) == 0xFF) return -1;
  return Rb(e);
}

// Entries 0 to 4 are the devices; FFh in a job file table marks a free handle.
int Dos::FreeSft() const {
  // Stops short of FFh, since an index of that value would read as a free handle in the job file
  // table.
  for (int sft = 5; sft < 0xFF; ++sft)
    if (!openFiles.count(uint16_t(sft))) return sft;
  return -1;
}

// The handle must be open: for one outside the table JftEntry gives 0 and the write would land at
// linear address 0. The index is fetched before FFh replaces it.
void Dos::ReleaseHandle(uint16_t handle) {
  int sft = HandleToSft(handle);
  Wb(JftEntry(handle), 0xFF);
  auto it = openFiles.find(uint16_t(sft));
  // Handles made by 45h or 46h share one entry; only the last release frees the index for FreeSft.
  // Devices have no entry here.
  if (it != openFiles.end() && --it->second.handles <= 0) openFiles.erase(it);
}

// Claims the lowest free handle at once, so the caller must have a valid index first. A full table
// gives -1 and stays unchanged.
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

// False means that the critical error is already under way and the caller must leave without
// setting a result. Only A: can fail.
bool Dos::DriveAccess(int drive, bool write, uint8_t area) {
  if (drive != 0) return true;
  uint8_t code;
  if (core.drives.a == DriveState::NotReady)
    code = 0x02;
  else if (core.drives.a == DriveState::WriteProtected && write)
    code = 0x00;
  else
    return true;
  // Counts the failures left: with aTimes at 2, this access and the next fail and the third
  // succeeds. The access that reaches 0 still fails, its code being chosen already; -1 fails
  // without limit.
  if (core.drives.aTimes > 0 && --core.drives.aTimes == 0) {
    core.drives.a = DriveState::Ready;
    core.drives.aTimes = -1;
  }
  DosCall c;
  c.function = AH();
  c.critCode = code;
  c.critAl = 0;
  // Bit 0 is set for a write, bits 1 and 2 hold the area, and bits 3 to 5 are set from DOS 3 on.
  // Writing file data there gives 1 | 6 | 38h = 3Fh; reading a directory under DOS 2 gives 04h.
  c.critAh = uint8_t((write ? 1 : 0) | (area << 1) | (cfg.dosMajor >= 3 ? 0x38 : 0x00));
  OpenCall(c);
  JumpTo(LABEL_DOS_CRIT);
  return false;
}

// T_CRIT_SETUP: the caller's registers are on the stack; load the handler's arguments and set
// the two flags as DOS has them while its handler runs: critical error 1, InDOS one lower.
void Dos::CritSetup() {
  DosCall& c = calls.back();
  SetAX(uint16_t((c.critAh << 8) | c.critAl));
  core.SetReg16(UC_X86_REG_EDI, c.critCode);
  core.SetReg16(UC_X86_REG_EBP, kDosDataSegment);
  core.SetReg16(UC_X86_REG_ESI, kDosNulDevice);
  // Saved before it is lowered, so that CritInDos can put back the exact count; the test below
  // keeps 0 from wrapping to FFh.
  c.savedInDos = InDosByte();
  if (InDosByte()) --InDosByte();
  // While this is 1, StackFor puts functions 01h to 0Ch on the critical-error stack instead of the
  // console stack.
  CritErrByte() = 1;
  // Filled after both flags change, so it shows them as the handler sees them; CritAnswer adds the
  // answer.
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
  // Lost must come before anything is taken from the call: a handler that used the failed call's
  // stack has overwritten its frames.
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  // Kept in the call because AL is replaced when the caller's registers are restored, before
  // CritResume acts on it.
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
  // 200h is the interrupt flag: interrupts are off once the caller's stack is back.
  SetFlag(0x0200, false);
}

// T_CRIT_RESUME: the caller's registers are back. Answers the caller may not give are
// turned into the next stronger one, as DOS does.
void Dos::CritResume() {
  if (calls.empty() || Lost()) return;
  // Copied, since the entry is removed before the answer is acted on and a retried call may open a
  // new one.
  DosCall c = calls.back();
  calls.pop_back();
  uint8_t a = c.answer;
  // Fail (3) exists only from DOS 3 on; before that it becomes abort (2), as does any answer above
  // 3.
  if (cfg.dosMajor < 3 && a == 3) a = 2;
  if (a > 3) a = 2;
  uint16_t error = c.critCode == 0 ? kErrWriteProtect : kErrNotReady;
  switch (a) {
    // Ignore: a read reports 0 bytes, a write reports all CX bytes though none were stored, and
    // other functions fail with the drive's error.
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
    // Retry: this attempt is finished first, then the ROM is sent to its retry entry with the
    // caller's registers restored.
    case 1:
      FinishCall();
      JumpTo(LABEL_DOS_RETRY);
      return;
    case 3:
      DosFail(kErrFailOn24);
      FinishCall();
      return;
    default:
      Terminate(0, ExitType::CriticalError);
      return;
  }
}

// True means the result is in the registers; false means the ROM goes on with a critical error or
// a key wait. Cases that can meet a failing drive ask DriveAccess before they change files or
// handles, so a retry starts from unchanged state.
bool Dos::DosFileCall(uint8_t fn) {
  uint16_t ds = Seg(UC_X86_REG_DS), dx = DX(), bx = BX(), cx = CX();
  uint8_t al = AL();
  int drive = defaultDrive;
  switch (fn) {
    case 0x39:
    case 0x3A:
    case 0x3B: {
      // Only the drive matters here: no directories are kept, so these calls succeed without
      // changing anything. Changing directory (3Bh) counts as a read and works on a
      // write-protected A:.
      DosPath(ds, dx, drive);
      if (!DriveAccess(drive, fn != 0x3B, kAreaDirectory)) return false;
      DosOk();
      return true;
    }
    case 0x3C:
    case 0x3D: {
      std::string name = DosPath(ds, dx, drive);
      if (drive > 2) {
        DosFail(3);
        return true;
      }
      // Only creating counts as a write; opening for writing on a protected A: succeeds, and the
      // error comes with the first 40h.
      if (!DriveAccess(drive, fn == 0x3C, kAreaDirectory)) return false;
      if (fn == 0x3C)
        files[name].clear();
      else if (!files.count(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      int free = FreeSft();
      // NewHandle is skipped when no index is free, so no handle is claimed for nothing.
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
      int sft = HandleToSft(bx);
      if (sft < 0) {
        DosFail(kErrBadHandle);
        return true;
      }
      ReleaseHandle(bx);
      DosOk();
      return true;
    }
    case 0x3F:
    case 0x40: {
      int sft = HandleToSft(bx);
      if (sft < 0) {
        DosFail(kErrBadHandle);
        return true;
      }
      uint32_t buf = Lin(ds, dx);
      if (fn == 0x3F && sft == 1) {  // the console: a line edited as 0Ah edits it, CR LF at its end
        // What is left of an earlier line is handed out before a new one is waited for.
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
      // The other devices read as end of file (0 bytes). Writes to any device report full success,
      // but only the console shows them.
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
      if (!DriveAccess(f.name[0] - 'A', fn == 0x40, kAreaData)) return false;
      std::vector<uint8_t>& data = files[f.name];
      if (fn == 0x3F) {
        // The position is compared first because the unsigned subtraction would wrap past the end.
        // With 100 bytes, position 90 and CX=20, n is 10.
        uint32_t n = f.pos < data.size() ? std::min<uint32_t>(cx, uint32_t(data.size()) - f.pos) : 0;
        for (uint32_t i = 0; i < n; ++i) Wb(buf + i, data[f.pos + i]);
        f.pos += n;
        SetAX(uint16_t(n));
      } else {
        // A write of 0 bytes sets the file's length to the position, cutting it or extending it
        // with zeros.
        if (cx == 0) {
          data.resize(f.pos);
        } else {
          // A write beyond the end fills the gap with zeros: size 10, position 20 and CX=5 give 25
          // bytes, of which 10 to 19 are 0.
          if (data.size() < f.pos + cx) data.resize(f.pos + cx);
          for (uint16_t i = 0; i < cx; ++i) data[f.pos + i] = Rb(buf + i);
          f.pos += cx;
        }
        SetAX(cx);
      }
      DosOk();
      return true;
    }
    case 0x41: {
      std::string name = DosPath(ds, dx, drive);
      if (!DriveAccess(drive, true, kAreaDirectory)) return false;
      if (!files.erase(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      DosOk();
      return true;
    }
    case 0x42: {
      int sft = HandleToSft(bx);
      auto it = openFiles.find(uint16_t(sft));
      if (sft < 0) {
        DosFail(kErrBadHandle);
        return true;
      }
      // Seeking on a device succeeds and reports position 0.
      if (it == openFiles.end()) {
        SetAX(0);
        SetDX(0);
        DosOk();
        return true;
      }
      // CX:DX is signed: FFFFh:FFF6h is -10, which from the end of a 100-byte file gives 90. A
      // result below 0 becomes 0; one past the end is kept, and the file grows only when written.
      int64_t off = int32_t((uint32_t(cx) << 16) | dx);
      int64_t base = al == 0 ? 0 : al == 1 ? it->second.pos : int64_t(files[it->second.name].size());
      int64_t pos = std::max<int64_t>(0, base + off);
      it->second.pos = uint32_t(pos);
      SetAX(uint16_t(pos));
      SetDX(uint16_t(pos >> 16));
      DosOk();
      return true;
    }
    case 0x43: {
      std::string name = DosPath(ds, dx, drive);
      if (!DriveAccess(drive, al == 1, kAreaDirectory)) return false;
      if (!files.count(name)) {
        DosFail(kErrNotFound);
        return true;
      }
      // Every file reports just the archive attribute; setting attributes succeeds but stores
      // nothing.
      if (al == 0) SetCX(0x20);
      DosOk();
      return true;
    }
    case 0x44: {
      if (al == 0x00) {
        int sft = HandleToSft(bx);
        if (sft < 0) {
          DosFail(kErrBadHandle);
          return true;
        }
        // Bit 7 marks a device; a file gives its drive number instead, 2 for C:.
        uint16_t info = sft == 1 ? 0x80D3 : sft < 5 ? 0x80C0 : uint16_t(openFiles[uint16_t(sft)].name[0] - 'A');
        SetDX(info);
        SetAX(info);
      } else if (al == 0x08) {
        // 0 means removable: BL counts from 1, so only A: gets it.
        SetAX(uint8_t(bx) == 1 ? 0 : 1);
      } else {
        SetAX(0);
      }
      DosOk();
      return true;
    }
    case 0x45:
    case 0x46: {
      int sft = HandleToSft(bx);
      if (sft < 0) {
        DosFail(kErrBadHandle);
        return true;
      }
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
      // Both handles share the entry and its position, so it must count them for ReleaseHandle.
      if (auto it = openFiles.find(uint16_t(sft)); it != openFiles.end()) ++it->second.handles;
      DosOk();
      return true;
    }
    case 0x47:
      // The current directory is reported as the root, an empty path.
      Wb(Lin(ds, uint16_t(Reg(UC_X86_REG_ESI))), 0);
      DosOk();
      return true;
    default:
      SetAL(0);
      return true;
  }
}

// Absolute disk read (25h) and write (26h): the result in CF and AX of the flags the stub
// leaves, since these return by far return with the caller's flags still on the stack.
void Dos::AbsDisk(bool write) {
  uint8_t drive = AL();
  uint16_t error = 0;
  if (drive == 0) {
    if (core.drives.a == DriveState::NotReady)
      error = 0x8002;
    else if (core.drives.a == DriveState::WriteProtected && write)
      error = 0x0300;
    // Uses up the same failure count as DriveAccess, but the error goes straight back to the
    // caller without interrupt 24h.
    if (error && core.drives.aTimes > 0 && --core.drives.aTimes == 0) {
      core.drives.a = DriveState::Ready;
      core.drives.aTimes = -1;
    }
  } else if (drive != 2) {
    error = 0x0101;
  }
  uint32_t buffer = Lin(Seg(UC_X86_REG_DS), BX());
  uint32_t bytes = uint32_t(CX()) * 512;
  // Checked before memory is touched, even for a write or a failed drive; Refuse then leaves AX
  // and CF as they were.
  if (buffer + bytes > kRealModeEnd) {
    char text[96];
    std::snprintf(text, sizeof text, "int %02Xh: %u sectors at %04X:%04X run past the end of memory",
                  write ? 0x26 : 0x25, CX(), Seg(UC_X86_REG_DS), BX());
    Refuse(text);
    return;
  }
  // Sectors read as zeros, and a write is accepted without changing `files`.
  if (!error && !write)
    for (uint32_t i = 0; i < bytes; ++i) Wb(buffer + i, 0);
  if (error) SetAX(error);
  SetFlag(CF, error != 0);
}

}  // namespace pcsim

// DOS start-up, loading a .COM program with its environment and PSP, and termination (normal,
// Ctrl-C, critical-error abort, divide overflow, keep resident).
#include <fstream>

#include "dos/dos.h"

namespace pcsim {

namespace {
// The last string's explicit zero and the literal's own terminator together make the double zero
// that ends an environment; sizeof copies both.
const char kShellEnv[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0PROMPT=$P$G\0";
}  // namespace

void Dos::Init() {
  // Where InDOS and the critical-error byte lie depends on the version.
  uint16_t ver = uint16_t((cfg.dosMajor << 8) | cfg.dosMinor);
  // A negative offset in the configuration selects the default for the version.
  inDosOff = cfg.inDosOffset >= 0 ? uint16_t(cfg.inDosOffset) : (ver == 0x0300 ? 0x019C : 0x0321);
  // With default offsets, version 2 has the critical-error byte at 0322h, just after InDOS, and
  // 3.30 has it at 0320h, just before. Version 3.00 with a configured InDOS offset other than
  // 019Ch places it 01AAh lower instead.
  if (cfg.critErrOffset >= 0)
    critErrOff = uint16_t(cfg.critErrOffset);
  else if (cfg.dosMajor < 3)
    critErrOff = uint16_t(inDosOff + 1);
  else if (ver == 0x0300 && inDosOff != 0x019C)
    critErrOff = uint16_t(inDosOff - 0x01AA);
  else
    critErrOff = uint16_t(inDosOff - 1);
  // 030Ah is version 3.10. The area starts at the critical-error byte, and is set only when InDOS
  // directly follows that byte.
  if (ver >= 0x030A && critErrOff + 1 == inDosOff) sdaOff = critErrOff;

  // List of lists: the first MCB's segment just before it; the NUL device header.
  Ww(Lin(kDosDataSegment, kDosListOfLists - 2), kFirstMcb);
  uint32_t nul = Lin(kDosDataSegment, kDosNulDevice);
  // FFFF:FFFF as the next-device pointer ends the driver chain; the name field is eight
  // characters, padded with blanks.
  Ww(nul, 0xFFFF);
  Ww(nul + 2, 0xFFFF);
  Ww(nul + 4, 0x8004);
  std::memcpy(&mem[nul + 10], "NUL     ", 8);

  // The interpreter's block, its environment, and the free rest of memory.
  uint16_t top = uint16_t(cfg.memoryKb * 64u);
  // A block's segment is one past its header. `top` counts paragraphs, 64 to the kilobyte, so 640
  // KB gives A000h.
  shellPsp = uint16_t(kFirstMcb + 1);
  uint16_t envMcb = uint16_t(shellPsp + kShellPspParas);
  uint16_t env = uint16_t(envMcb + 1);
  uint16_t envParas = kShellEnvParas;
  uint16_t freeMcb = uint16_t(env + envParas);
  auto mcb = [&](uint16_t seg, char type, uint16_t owner, uint16_t size) {
    Wb(Lin(seg, 0), uint8_t(type));
    Ww(Lin(seg, 1), owner);
    Ww(Lin(seg, 3), size);
  };
  mcb(kFirstMcb, 'M', shellPsp, kShellPspParas);
  mcb(envMcb, 'M', shellPsp, envParas);
  // The size leaves out this header, so the chain ends exactly at `top`.
  mcb(freeMcb, 'Z', 0, uint16_t(top - freeMcb - 1));
  if (cfg.dosMajor >= 4) {
    SetMcbName(shellPsp, "COMMAND");
    SetMcbName(env, "COMMAND");
  }
  std::memcpy(&mem[Lin(env, 0)], kShellEnv, sizeof kShellEnv);

  uint32_t p = Lin(shellPsp, 0);
  // Stored low byte first, this is CD 20, the instruction INT 20h.
  Ww(p, 0x20CD);
  Ww(p + 2, top);
  // The interpreter is its own parent.
  Ww(p + 0x16, shellPsp);
  Ww(p + 0x2C, env);
  // Handles 0 to 2 share entry 1, the console; FFh marks a free slot. Words 32h to 36h below give
  // the table's size and its far address, through which the handle functions find it.
  const uint8_t jft[20] = {1,    1,    1,    0,    2,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(&mem[p + 0x18], jft, 20);
  Ww(p + 0x32, 20);
  Ww(p + 0x34, 0x18);
  Ww(p + 0x36, shellPsp);
  Ww(p + 0x0A, RomLabel(LABEL_SHELL_RETURN));
  Ww(p + 0x0C, ROM_SEGMENT);
  SetVec(0x22, FarPtr{RomLabel(LABEL_SHELL_RETURN), ROM_SEGMENT});
  currentPsp = shellPsp;
  dta = FarPtr{0x80, shellPsp};
  breakCheck = false;
  InDosByte() = 0;
  CritErrByte() = 0;
  SdaStore();

  for (int r : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) SetSeg(r, shellPsp);
  SetReg(UC_X86_REG_ESP, kShellStackTop);
  SetReg(UC_X86_REG_EFLAGS, 0x0202);
  SetSeg(UC_X86_REG_CS, ROM_SEGMENT);
  SetIP(RomLabel(LABEL_SHELL));
}

// Files on the emulated drives win over host files. A name without a dot is tried as given first,
// then with .COM. On success `image` holds the program's bytes and `dosName` its name in capitals
// without the drive.
bool Dos::FindProgram(const std::string& name, std::vector<uint8_t>& image, std::string& dosName) {
  std::string up = Upper(name);
  std::vector<std::string> candidates{up};
  if (up.find('.') == std::string::npos) candidates.push_back(up + ".COM");
  for (const std::string& c : candidates) {
    std::string key = c.size() > 1 && c[1] == ':' ? c : "C:" + c;
    if (files.count(key)) {
      image = FileBytes(key);  // the interpreter's loader reads the sectors as they are
      dosName = key.substr(2);
      return true;
    }
  }
  std::vector<std::string> dirs = cfg.searchPath;
  if (dirs.empty() && kDosBinDir[0]) dirs.push_back(kDosBinDir);
  // The empty entry comes last and means the name as given, with no directory in front.
  dirs.push_back("");
  std::vector<std::string> hostNames{name};
  if (name.find('.') == std::string::npos) hostNames.push_back(name + ".COM");
  for (const std::string& d : dirs)
    for (const std::string& n : hostNames) {
      // Both spellings are tried because host file names may be case-sensitive.
      for (const std::string& variant : {n, Upper(n)}) {
        std::string path = d.empty() ? variant : d + "/" + variant;
        std::ifstream f(path, std::ios::binary);
        if (!f) continue;
        image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        size_t slash = variant.find_last_of("/\\");
        dosName = Upper(slash == std::string::npos ? variant : variant.substr(slash + 1));
        return true;
      }
    }
  return false;
}

// Builds the child's environment and PSP, loads the image and points the processor at it; the
// child runs only once emulation goes on. Failures are all found before the parent's saved stack
// or the registers change.
bool Dos::Exec(const std::string& program, const std::string& tail, std::string& error) {
  std::vector<uint8_t> image;
  std::string dosName;
  if (!FindProgram(program, image, dosName)) {
    error = "Bad command or file name";
    return false;
  }
  // The image loads at 100h, so this limit ends it at FF00h at the latest and leaves 256 bytes of
  // the 64 KB segment for the stack.
  if (image.size() > 0xFF00 - 0x100) {
    error = "Program too big to fit in memory";
    return false;
  }
  uint16_t parent = currentPsp;
  // The environment: the parent's strings, then a count of 1 and the program's path.
  uint16_t parentEnv = Rw(Lin(parent, 0x2C));
  std::vector<uint8_t> env;
  for (uint32_t i = 0; i < 0x7FF0; ++i) {
    uint8_t c = Rb(Lin(parentEnv, 0) + i);
    env.push_back(c);
    // Two zeros in a row end the environment; a zero in first place means it is empty, and the
    // next step pads that to two.
    if (c == 0 && (i == 0 || env[env.size() - 2] == 0)) break;
  }
  if (env.size() < 2) env = {0, 0};
  // These two bytes are the count as a word, low byte first.
  env.push_back(1);
  env.push_back(0);
  std::string path = "C:\\" + dosName;
  env.insert(env.end(), path.begin(), path.end());
  env.push_back(0);
  uint16_t envSeg = 0, largest = 0;
  // The PSP's segment is not known yet, so FFFFh stands in as owner: any nonzero value keeps the
  // block from counting as free.
  if (AllocBlock(uint16_t((env.size() + 15) / 16), 0xFFFF, envSeg, largest)) {
    error = "Insufficient memory";
    return false;
  }
  std::memcpy(&mem[Lin(envSeg, 0)], env.data(), env.size());
  // A .COM program gets the largest free block.
  uint16_t psp = 0;
  // This request is meant to fail; it only fills in `largest`.
  AllocBlock(0xFFFF, 0, psp, largest);
  // PSP and a minimum stack take 100h bytes each. A 1000-byte image needs 1512 bytes, rounded up
  // to 95 paragraphs.
  uint32_t needed = (uint32_t(image.size()) + 0x100 + 0x100 + 15) / 16;
  if (largest < needed || AllocBlock(largest, 0xFFFF, psp, largest)) {
    FreeBlock(envSeg);
    error = "Insufficient memory";
    return false;
  }
  // The size is read back from the header because the allocation has reset `largest`.
  uint16_t blockParas = Rw(Lin(uint16_t(psp - 1), 3));
  // With the real owner in both headers, FreeOwnedBy finds program and environment when the child
  // ends.
  Ww(Lin(uint16_t(psp - 1), 1), psp);
  Ww(Lin(uint16_t(envSeg - 1), 1), psp);
  std::string base = dosName.substr(0, dosName.find('.'));
  if (cfg.dosMajor >= 4) {
    SetMcbName(psp, base);
    SetMcbName(envSeg, base);
  }

  uint32_t p = Lin(psp, 0);
  std::memset(&mem[p], 0, 0x100);
  Ww(p, 0x20CD);
  Ww(p + 2, uint16_t(psp + blockParas));
  Wb(p + 5, 0x9A);  // far call to the DOS dispatcher (CP/M style entry)
  Ww(p + 6, 0xF0F0);
  Ww(p + 8, 0x0000);
  // Terminate puts these three vectors back from the PSP, whatever the child has set them to.
  FarPtr term = GetVec(0x22), brk = GetVec(0x23), crit = GetVec(0x24);
  Ww(p + 0x0A, term.offset);
  Ww(p + 0x0C, term.segment);
  Ww(p + 0x0E, brk.offset);
  Ww(p + 0x10, brk.segment);
  Ww(p + 0x12, crit.offset);
  Ww(p + 0x14, crit.segment);
  Ww(p + 0x16, parent);
  const uint8_t jft[20] = {1,    1,    1,    0,    2,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(&mem[p + 0x18], jft, 20);
  Ww(p + 0x2C, envSeg);
  Ww(p + 0x32, 20);
  Ww(p + 0x34, 0x18);
  Ww(p + 0x36, psp);
  Ww(p + 0x38, 0xFFFF);
  Ww(p + 0x3A, 0xFFFF);
  Wb(p + 0x40, cfg.dosMajor);
  Wb(p + 0x41, cfg.dosMinor);
  // INT 21h followed by a far return, which a program may call instead of issuing the interrupt.
  Wb(p + 0x50, 0xCD);
  Wb(p + 0x51, 0x21);
  Wb(p + 0x52, 0xCB);
  // Blank names in the two default file control blocks; their drive bytes stay 0, the default
  // drive.
  std::memset(&mem[p + 0x5D], ' ', 11);
  std::memset(&mem[p + 0x6D], ' ', 11);
  std::string t = tail.empty() || tail[0] == ' ' ? tail : " " + tail;
  // With 126 characters from 81h on, the carriage return lands at FFh, the PSP's last byte. The
  // length byte does not count it.
  if (t.size() > 126) t.resize(126);
  Wb(p + 0x80, uint8_t(t.size()));
  std::memcpy(&mem[p + 0x81], t.data(), t.size());
  Wb(p + 0x81 + t.size(), 0x0D);

  core.WriteFromOutside(Lin(psp, 0x100), image.data(), uint32_t(image.size()));

  // The parent's stack, put back when the child ends.
  Ww(Lin(parent, 0x2E), uint16_t(Reg(UC_X86_REG_ESP)));
  Ww(Lin(parent, 0x30), Seg(UC_X86_REG_SS));

  uint32_t blockBytes = uint32_t(blockParas) * 16;
  // A block of 64 KB or more starts the stack at FFFEh; a smaller one uses its own last word, so
  // 800h paragraphs give 7FFEh.
  uint16_t sp = blockBytes >= 0x10000 ? 0xFFFE : uint16_t((blockBytes - 2) & ~1u);
  // A near return from the program's top level pops this zero and lands on the INT 20h at PSP:0.
  Ww(Lin(psp, sp), 0);
  for (int r : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) SetSeg(r, psp);
  SetSeg(UC_X86_REG_FS, 0);
  SetSeg(UC_X86_REG_GS, 0);
  SetReg(UC_X86_REG_EAX, 0);
  SetReg(UC_X86_REG_EBX, 0);
  SetReg(UC_X86_REG_ECX, 0x00FF);
  SetReg(UC_X86_REG_EDX, psp);
  SetReg(UC_X86_REG_ESI, 0x0100);
  SetReg(UC_X86_REG_EDI, sp);
  SetReg(UC_X86_REG_EBP, 0x091C);
  SetReg(UC_X86_REG_ESP, sp);
  SetReg(UC_X86_REG_EFLAGS, 0x0202);
  // The registers hold 16-bit values here, so the OR fills just their upper halves: 1234h turns
  // ECX into 123400FFh.
  if (cfg.entryHighBits) {
    uint32_t high = uint32_t(cfg.entryHighBits) << 16;
    for (int r : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
                  UC_X86_REG_EBP, UC_X86_REG_ESP})
      SetReg(r, Reg(r) | high);
  }
  SetSeg(UC_X86_REG_CS, psp);
  SetIP(0x0100);
  currentPsp = psp;
  dta = FarPtr{0x80, psp};
  SdaStore();
  return true;
}

// Ends the current process and resumes its parent. A resident one keeps its shrunken block, its
// environment and its open files.
void Dos::Terminate(uint8_t code, ExitType type, uint16_t keepParas) {
  uint16_t psp = currentPsp;
  if (psp == shellPsp) {  // the interpreter itself never ends
    SetAL(0);
    return;
  }
  if (type == ExitType::Resident) {
    uint16_t largest = 0;
    ResizeBlock(psp, std::max<uint16_t>(keepParas, 6), largest);
  } else {
    // Freeing touches only block headers, so the PSP can still be read below.
    FreeOwnedBy(psp);
    for (auto it = openFiles.begin(); it != openFiles.end();) it = it->first >= 5 ? openFiles.erase(it) : ++it;
  }
  uint32_t p = Lin(psp, 0);
  // This must come before the jump at the end, which takes its target from vector 22h.
  SetVec(0x22, FarPtr{Rw(p + 0x0A), Rw(p + 0x0C)});
  SetVec(0x23, FarPtr{Rw(p + 0x0E), Rw(p + 0x10)});
  SetVec(0x24, FarPtr{Rw(p + 0x12), Rw(p + 0x14)});
  uint16_t parent = Rw(p + 0x16);
  currentPsp = parent;
  dta = FarPtr{0x80, parent};
  lastExitCode = code;
  lastExitType = type;
  SdaStore();
  // DOS calls the child left unfinished will never return, so their records and the InDOS count go
  // with it.
  calls.clear();
  InDosByte() = 0;
  inDosHeld = 0;
  drainInDosHeld.clear();
  CritErrByte() = 0;
  events.Ended(RunResult{true, type, code, psp});
  // Back to the parent at its terminate address, on the stack it had when it started us.
  SetSeg(UC_X86_REG_SS, Rw(Lin(parent, 0x30)));
  SetReg(UC_X86_REG_ESP, Rw(Lin(parent, 0x2E)));
  SetSeg(UC_X86_REG_DS, parent);
  SetSeg(UC_X86_REG_ES, parent);
  SetReg(UC_X86_REG_EFLAGS, 0x0202);
  FarPtr ret = GetVec(0x22);
  SetSeg(UC_X86_REG_CS, ret.segment);
  SetIP(ret.offset);
  RequestStop();
}

// The program ends with exit code FFh, reported as a normal exit.
void Dos::DivideOverflow() {
  DosWriteString("\r\nDivide overflow\r\n");
  Terminate(0xFF, ExitType::Normal);
}

// 27h: DX is the first byte not to keep, counted from the PSP.
void Dos::KeepResident27() { Terminate(0, ExitType::Resident, uint16_t((uint32_t(DX()) + 15) / 16)); }

}  // namespace pcsim

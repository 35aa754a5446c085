// Interrupt 21h: InDOS raised for the whole of every call, the console functions (reaching the
// keyboard through 16h from the ROM's loops, which also issue 28h while they wait, and writing
// through 29h), vectors, PSP and DTA, memory blocks, process end and the version-dependent
// details.
#include <algorithm>
#include <cctype>
#include <iterator>

#include "dos/dos.h"

namespace pcsim {

namespace {}

void Dos::DosOk() { SetCallerFlag(kFlagCarry, false); }

void Dos::DosFail(uint16_t error) {
  lastError = error;
  SetAX(error);
  SetCallerFlag(kFlagCarry, true);
}

void Dos::FinishCall(bool lowerInDos) {
  if (!lowerInDos || !InDosByte()) return;
  if (conOut.empty())
    --InDosByte();
  else
    ++inDosHeld;  // the call's output is still to go out, inside DOS
}

void Dos::DosWriteChar(uint8_t ch) { conOut.push_back(ch); }

void Dos::DosWriteString(const std::string& s) {
  for (char c : s) DosWriteChar(uint8_t(c));
}

// A far call of the ROM's drain from wherever the trap returns to.
void Dos::StartConsoleDrain() {
  Push16(Seg(UC_X86_REG_CS));
  Push16(IP());
  SetSeg(UC_X86_REG_CS, ROM_SEGMENT);
  SetIP(RomLabel(LABEL_CON_DRAIN));
  drainInDosHeld.push_back(inDosHeld);
  inDosHeld = 0;
}

// T_CON_NEXT: AL the next character, ZF=1 once the output is out.
void Dos::ConsoleNext() {
  if (!conOut.empty()) {
    SetAL(conOut.front());
    conOut.pop_front();
    SetFlag(kFlagZero, false);
    return;
  }
  SetFlag(kFlagZero, true);
  if (drainInDosHeld.empty()) return;
  int held = drainInDosHeld.back();
  drainInDosHeld.pop_back();
  InDosByte() = uint8_t(std::max(0, InDosByte() - held));
}

// Default Ctrl-C handler: end the program as DOS does.
void Dos::CtrlCDefault() {
  if (currentPsp == shellPsp) return;
  Terminate(0, ExitType::CtrlC);
}

// T_CRIT_DEFAULT: the interpreter's handler. CF=1 back: it asks at the console, as the real
// one does (the ROM reads each answer through 21h/01h).
void Dos::CritDefault() {
  uint8_t answer = cfg.defaultCritAnswer;
  bool ask = answer == kCritAskUser;
  SetFlag(kFlagCarry, ask);
  if (ask) {
    askAx = AX();
    askCode = uint8_t(Reg(UC_X86_REG_EDI));
    askShown = false;
    return;
  }
  if (cfg.dosMajor < 3 && answer == 3) answer = 2;
  SetAL(answer);
}

namespace {
struct CritChoice {
  char key;
  const char* word;
  uint8_t answer, allowedBit;  // the bit of AH that offers it from DOS 3 on; abort always is
};
constexpr CritChoice kCritChoices[] = {
    {'A', "Abort", 2, 0x00}, {'R', "Retry", 1, 0x10}, {'I', "Ignore", 0, 0x20}, {'F', "Fail", 3, 0x08}};

// DOS 2 offers abort, retry and ignore; later versions say in AH what they offer.
bool Offered(const CritChoice& c, uint8_t ah, bool dos3) {
  return c.allowedBit == 0 || (dos3 ? (ah & c.allowedBit) != 0 : c.answer != 3);
}
}  // namespace

// T_CRIT_ASK: the error, once, then the question.
void Dos::CritAsk() {
  uint8_t ah = uint8_t(askAx >> 8);
  if (!askShown) {
    const char* what = askCode == 0x00 ? "Write protect error" : askCode == 0x02 ? "Not ready" : "General failure";
    DosWriteString(std::string("\r\n") + what + ((ah & 1) ? " writing" : " reading") + " drive " +
                   char('A' + uint8_t(askAx)) + "\r\n");
    askShown = true;
  }
  std::string question;
  for (const CritChoice& c : kCritChoices)
    if (Offered(c, ah, cfg.dosMajor >= 3)) question += (question.empty() ? "" : ", ") + std::string(c.word);
  DosWriteString(question + "?");
}

// T_CRIT_KEY: AL the key 21h/01h read and echoed. ZF=1 back: not an answer offered, ask again.
void Dos::CritKey() {
  char key = char(std::toupper(AL()));
  DosWriteString("\r\n");
  for (const CritChoice& c : kCritChoices)
    if (c.key == key && Offered(c, uint8_t(askAx >> 8), cfg.dosMajor >= 3)) {
      SetAL(c.answer);
      SetFlag(kFlagZero, false);
      return;
    }
  SetFlag(kFlagZero, true);
}

// DOS looks for a waiting Ctrl-C (or the 0000h of Ctrl-Break) before the console functions,
// and before almost every call while Ctrl-Break checking is on.
bool Dos::ChecksCtrlC(uint8_t fn) const {
  static const uint8_t kConsole[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
  static const uint8_t kNever[] = {0x00, 0x06, 0x07, 0x31, 0x33, 0x4C, 0x50, 0x51, 0x59, 0x62};
  bool checked = std::find(std::begin(kConsole), std::end(kConsole), fn) != std::end(kConsole);
  if (!checked && breakCheck) checked = std::find(std::begin(kNever), std::end(kNever), fn) == std::end(kNever);
  return checked;
}

// The BIOS keyboard interrupt sets bit 7 of 0040:0071 on Ctrl-Break. DOS looks at that bit at
// each of its break checks, whoever took the 0000h from the buffer: when it is up, DOS takes
// it down, empties the buffer and acts as on a Ctrl-C.
bool Dos::TakeBiosBreak() {
  if (!(Bda(bda::kBreak) & 0x80)) return false;
  SetBda(bda::kBreak, uint8_t(Bda(bda::kBreak) & 0x7F));
  SetBdaW(bda::kKeyHead, BdaW(bda::kKeyTail));
  return true;
}

// A Ctrl-C acted on: echoed, and Ctrl-Break's flag taken down with it.
void Dos::EchoBreak() {
  pendingScan = 0;
  SetBda(bda::kBreak, uint8_t(Bda(bda::kBreak) & 0x7F));
  DosWriteString("^C\r\n");
}

// T_DOS_ENTER: InDOS up; ZF=0 sends the ROM to the keyboard service for a waiting Ctrl-C.
void Dos::DosEnter() {
  ++InDosByte();
  EnterStack(AH());
  bool checks = ChecksCtrlC(AH());
  if (checks && TakeBiosBreak()) {
    DosBreak();
    return;
  }
  SetFlag(kFlagZero, !checks);
}

// T_DOS_BREAK: the Ctrl-C has been taken from the buffer.
void Dos::DosBreak() {
  EchoBreak();
  FinishCall();
  JumpTo(LABEL_DOS_CTRLC);
}

// T_DOS_WAIT_BREAK: a console wait's break check before each poll; ZF=0 when Ctrl-Break's
// flag ends the call in a Ctrl-C.
void Dos::KeyWaitBreak() {
  bool stop = !calls.empty() && calls.back().function != 0x07 && TakeBiosBreak();
  if (stop) calls.back().ctrlC = true;
  SetFlag(kFlagZero, !stop);
}

void Dos::SdaStore() {
  if (!sdaOff) return;
  const uint32_t a = Lin(kDosDataSegment, sdaOff);
  Ww(a + kSdaDta, dta.offset);
  Ww(a + kSdaDta + 2, dta.segment);
  Ww(a + kSdaPsp, currentPsp);
  Ww(a + kSdaReturnCode, uint16_t(uint8_t(lastExitType) << 8 | lastExitCode));
  Wb(a + kSdaDrive, defaultDrive);
  Wb(a + kSdaBreak, breakCheck ? 1 : 0);
}

void Dos::SdaLoad() {
  if (!sdaOff) return;
  const uint32_t a = Lin(kDosDataSegment, sdaOff);
  dta = FarPtr{Rw(a + kSdaDta), Rw(a + kSdaDta + 2)};
  currentPsp = Rw(a + kSdaPsp);
  lastExitCode = Rb(a + kSdaReturnCode);
  lastExitType = ExitType(Rb(a + kSdaReturnCode + 1) & 3);
  defaultDrive = Rb(a + kSdaDrive);
  breakCheck = Rb(a + kSdaBreak) & 1;
}

void Dos::Call() {
  SdaLoad();
  struct StoreOnExit {
    Dos& dos;
    ~StoreOnExit() { dos.SdaStore(); }
  } store{*this};
  uint8_t fn = AH();
  uint8_t al = AL();
  uint16_t bx = BX(), dx = DX();
  uint16_t ds = Seg(UC_X86_REG_DS);
  auto waitForKey = [&](DosCall c) {
    OpenCall(c);
    JumpTo(LABEL_DOS_KEY_WAIT);
  };
  auto pollKeyboard = [&](DosCall c) {
    c.function = fn;
    OpenCall(c);
    JumpTo(LABEL_DOS_CON_POLL);
  };
  switch (fn) {
    case 0x00: Terminate(0, ExitType::Normal); return;
    case 0x01:
    case 0x07:
    case 0x08:
      if (pendingScan) {
        SetAL(pendingScan);
        pendingScan = 0;
        break;
      }
      {
        DosCall c;
        c.function = fn;
        waitForKey(c);
      }
      return;
    case 0x02:
      DosWriteChar(uint8_t(dx));
      SetAL(uint8_t(dx));
      break;
    case 0x06:
      if (uint8_t(dx) != 0xFF) {
        DosWriteChar(uint8_t(dx));
        SetAL(uint8_t(dx));
        break;
      }
      if (pendingScan) {
        SetAL(pendingScan);
        pendingScan = 0;
        SetCallerFlag(kFlagZero, false);
        break;
      }
      pollKeyboard(DosCall{});
      return;
    case 0x09: {
      std::string s;
      for (uint32_t i = 0; i < 0x10000; ++i) {
        uint8_t c = Rb(Lin(ds, uint16_t(dx + i)));
        if (c == '$') break;
        DosWriteChar(c);
      }
      SetAL('$');
      break;
    }
    case 0x0A: {
      DosCall c;
      c.function = fn;
      c.ds = ds;
      c.dx = dx;
      if (Rb(Lin(ds, dx)) == 0) break;
      waitForKey(c);
      return;
    }
    case 0x0B:
      if (pendingScan) {
        SetAL(0xFF);
        break;
      }
      pollKeyboard(DosCall{});
      return;
    case 0x0C: {  // the buffer is emptied by reading it, then the function in AL runs
      pendingScan = 0;
      DosCall c;
      c.then = al;
      pollKeyboard(c);
      return;
    }
    case 0x0D: break;
    case 0x0E:
      if (uint8_t(dx) <= 2) defaultDrive = uint8_t(dx);
      SetAL(5);
      break;
    case 0x19: SetAL(defaultDrive); break;
    case 0x1A: dta = FarPtr{dx, ds}; break;
    case 0x25: SetVec(al, FarPtr{dx, ds}); break;
    case 0x2A: {  // date: a fixed day, the emulator has no calendar
      SetCX(1995);
      SetDX(0x0101);
      SetAL(0);
      break;
    }
    case 0x2C: {
      uint32_t t = uint32_t(BdaW(bda::kTicks)) | (uint32_t(BdaW(bda::kTicksHigh)) << 16);
      uint64_t cs = uint64_t(t) * 6553600 / kPitHz;  // hundredths of a second since midnight
      uint32_t hs = uint32_t(cs % 100), s = uint32_t(cs / 100);
      SetCX(uint16_t(((s / 3600) << 8) | ((s / 60) % 60)));
      SetDX(uint16_t(((s % 60) << 8) | hs));
      break;
    }
    case 0x2F:
      SetSeg(UC_X86_REG_ES, dta.segment);
      SetBX(dta.offset);
      break;
    case 0x30:
      SetAX(uint16_t((cfg.dosMinor << 8) | cfg.dosMajor));
      SetBX(0);
      SetCX(0);
      break;
    case 0x31: Terminate(al, ExitType::Resident, dx); return;
    case 0x33:
      if (al == 0x00) {
        SetDX(uint16_t((dx & 0xFF00) | (breakCheck ? 1 : 0)));
      } else if (al == 0x01) {
        breakCheck = uint8_t(dx) & 1;
      } else if (al == 0x02) {
        bool old = breakCheck;
        breakCheck = uint8_t(dx) & 1;
        SetDX(uint16_t((dx & 0xFF00) | (old ? 1 : 0)));
      } else if (al == 0x05) {
        SetDX(uint16_t((dx & 0xFF00) | 3));
      } else if (al == 0x06 && cfg.dosMajor >= 5) {
        SetBX(uint16_t((cfg.dosMinor << 8) | cfg.dosMajor));
        SetDX(0);
      } else {
        SetAL(0xFF);
      }
      break;
    case 0x34:
      SetSeg(UC_X86_REG_ES, kDosDataSegment);
      SetBX(inDosOff);
      break;
    case 0x35: {
      FarPtr v = GetVec(al);
      SetSeg(UC_X86_REG_ES, v.segment);
      SetBX(v.offset);
      break;
    }
    case 0x36:
      if (uint8_t(dx) > 3 || uint8_t(dx) == 2) {
        SetAX(0xFFFF);
      } else {
        SetAX(4);
        SetBX(2000);
        SetCX(512);
        SetDX(8000);
      }
      break;
    case 0x37:
      if (al == 0) SetDX(uint16_t((dx & 0xFF00) | '/'));
      break;
    case 0x48: {
      uint16_t seg = 0, largest = 0;
      int err = AllocBlock(bx, currentPsp, seg, largest);
      if (err) {
        DosFail(uint16_t(err));
        SetBX(largest);
      } else {
        if (cfg.dosMajor >= 4) SetMcbName(seg, "");
        SetAX(seg);
        DosOk();
      }
      break;
    }
    case 0x49: {
      int err = FreeBlock(Seg(UC_X86_REG_ES));
      if (err)
        DosFail(uint16_t(err));
      else
        DosOk();
      break;
    }
    case 0x4A: {
      uint16_t largest = 0;
      int err = ResizeBlock(Seg(UC_X86_REG_ES), bx, largest);
      if (err) {
        DosFail(uint16_t(err));
        SetBX(largest);
      } else {
        DosOk();
      }
      break;
    }
    case 0x4C: Terminate(al, ExitType::Normal); return;
    case 0x4D: SetAX(uint16_t((uint8_t(lastExitType) << 8) | lastExitCode)); break;
    case 0x50: currentPsp = bx; break;
    case 0x51:
    case 0x62: SetBX(currentPsp); break;
    case 0x52:
      SetSeg(UC_X86_REG_ES, kDosDataSegment);
      SetBX(kDosListOfLists);
      break;
    case 0x54: SetAL(0); break;
    case 0x58:
      if (al == 0) {
        SetAX(0);
        DosOk();
      } else {
        DosOk();
      }
      break;
    case 0x5D:
      if (al == 0x06 && sdaOff) {  // the swappable data area: DS:SI, CX swapped in DOS, DX always
        SetSeg(UC_X86_REG_DS, kDosDataSegment);
        core.SetReg16(UC_X86_REG_ESI, sdaOff);
        SetCX(kSdaSize);
        SetDX(kSdaSize);
      } else {
        DosFail(0x01);
      }
      break;
    case 0x59:
      SetAX(lastError);
      SetBX(0x0D01);
      SetCX(0x0200);
      break;
    default:
      if (fn >= 0x39 && fn <= 0x47) {
        if (!DosFileCall(fn)) return;  // a critical error is being raised
        break;
      }
      if (fn == 0x4E || fn == 0x4F) {
        DosFail(0x12);
        break;
      }
      // Functions this DOS lacks (EXEC among them): handle-style ones fail with "invalid
      // function", the old CP/M-style ones return AL = 0 as DOS does.
      if (fn >= 0x38)
        DosFail(0x01);
      else
        SetAL(0);
      break;
  }
  FinishCall();
}

// T_DOS_POLLED: AX and ZF as 16h/01h returned them. ZF=1 back when the call needs no key read.
void Dos::DosPolled() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  bool waiting = !(Flags() & kFlagZero);
  if (c.function == 0x0B) c.key = waiting ? 0xFF : 0x00;
  if (c.function == 0x06 && !waiting) {
    c.key = 0;
    c.noKey = true;
  }
  SetFlag(kFlagZero, c.function == 0x0B || !waiting);
}

// T_DOS_TAKEN: AX the key word 16h/00h returned. ZF=0 back asks for another look (a flush).
void Dos::DosTaken() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  uint16_t w = AX();
  if (c.function == 0x06) {
    c.key = uint8_t(w);
    if (uint8_t(w) == 0) pendingScan = uint8_t(w >> 8);
  }
  SetFlag(kFlagZero, c.function != 0x0C);
}

// T_DOS_KEY: AX is the key word the ROM loop just read; [SS:SP] the caller's AX. ZF=1 asks for
// another key.
void Dos::DosKey() {
  if (calls.empty() || Lost()) return;
  DosCall& c = calls.back();
  uint16_t w = AX();
  uint8_t ch = uint8_t(w);
  bool checksBreak = c.function != 0x07;
  bool more = false;
  if (checksBreak && (w == 0x0000 || ch == 0x03)) {
    c.ctrlC = true;
  } else if (c.function == 0x0A || c.function == 0x3F) {
    // 0Ah edits in the caller's buffer; a console read edits in DOS's own, of 128 bytes
    bool callersBuffer = c.function == 0x0A;
    uint32_t buf = Lin(c.ds, c.dx);
    uint8_t max = callersBuffer ? Rb(buf) : 128;
    if (ch == 0x0D && callersBuffer) {
      Wb(buf + 1, uint8_t(c.line.size()));
      Wb(buf + 2 + c.line.size(), 0x0D);
      DosWriteChar(0x0D);
    } else if (ch == 0x0D) {
      c.line += "\r\n";
      DosWriteString("\r\n");
    } else if (ch == 0x08) {
      if (!c.line.empty()) {
        c.line.pop_back();
        DosWriteString("\b \b");
      }
      more = true;
    } else if (ch == 0x1B) {
      c.line.clear();
      DosWriteString("\\\r\n");
      more = true;
    } else if (ch == 0 || ch == 0xE0) {
      more = true;  // editing keys of the template are not modelled
    } else {
      if (c.line.size() + 1 < max) {
        c.line.push_back(char(ch));
        if (callersBuffer) Wb(buf + 1 + c.line.size(), ch);
        DosWriteChar(ch);
      } else {
        DosWriteChar(0x07);
      }
      more = true;
    }
  } else {
    c.key = ch;
    if (ch == 0 && (w >> 8)) pendingScan = uint8_t(w >> 8);
    if (c.function == 0x01 && ch) DosWriteChar(ch);
  }
  SetFlag(kFlagZero, more);
}

// A console read's result: as much of the line as was asked for; the rest waits for the next.
void Dos::GiveConsoleLine(uint16_t seg, uint16_t off, uint16_t count) {
  uint16_t n = uint16_t(std::min<size_t>(count, conLine.size()));
  for (uint16_t i = 0; i < n; ++i) Wb(Lin(seg, uint16_t(off + i)), uint8_t(conLine[i]));
  conLine.erase(0, n);
  SetAX(n);
  DosOk();
}

// T_DOS_DONE: the caller's registers are back; deliver the result.
void Dos::DosDone() {
  if (calls.empty() || Lost()) return;
  DosCall c = calls.back();
  calls.pop_back();
  if (c.function == 0x0C) {  // the flush and the function after it are one call
    uint8_t then = c.then;
    if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
      enteredStack = c.stack;
      SetAH(then);
      Call();
    } else {
      FinishCall();
    }
    return;
  }
  FinishCall();
  if (c.ctrlC) {
    EchoBreak();
    JumpTo(LABEL_DOS_CTRLC);
    return;
  }
  if (c.function == 0x3F) {
    conLine = c.line;
    GiveConsoleLine(c.ds, c.dx, c.count);
    return;
  }
  if (c.function == 0x06) SetCallerFlag(kFlagZero, c.noKey);
  if (c.function != 0x0A) SetAL(c.key);
}

}  // namespace pcsim

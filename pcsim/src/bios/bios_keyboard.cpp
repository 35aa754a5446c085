// The BIOS keyboard: IRQ 1's scan-code translation into shift flags and key words (0040:0017,
// 0018, 0096 and the buffer at 001E), and the keyboard service, interrupt 16h.
#include "bios/bios.h"
#include "bios/keymap.h"

namespace pcsim {

namespace {
constexpr uint16_t kFlags = 0x17, kFlags2 = 0x18, kAltKeypad = 0x19, kHead = 0x1A, kTail = 0x1C;
constexpr uint16_t kFlags3 = 0x96;
constexpr uint8_t kRShift = 0x01, kLShift = 0x02, kCtl = 0x04, kAl = 0x08, kScroll = 0x10,
                  kNum = 0x20, kCaps = 0x40, kIns = 0x80;
}  // namespace

bool Bios::KeyBufferPush(uint16_t word) {
  uint16_t start = BdaW(0x80), end = BdaW(0x82);
  uint16_t tail = BdaW(kTail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= end) next = start;
  if (next == BdaW(kHead)) {  // full: the BIOS beeps and drops the key
    Teletype(7, Bda(0x62));
    return false;
  }
  SetBdaW(tail, word);
  SetBdaW(kTail, next);
  return true;
}

bool Bios::KeyBufferPeek(uint16_t& word) const {
  uint16_t head = BdaW(kHead);
  if (head == BdaW(kTail)) return false;
  word = BdaW(head);
  return true;
}

uint16_t Bios::KeyBufferPop() {
  uint16_t head = BdaW(kHead);
  uint16_t word = BdaW(head);
  head = uint16_t(head + 2);
  if (head >= BdaW(0x82)) head = BdaW(0x80);
  SetBdaW(kHead, head);
  return word;
}

// T_KEY: AL holds the byte read from port 60h. AH returns the stub's follow-up actions.
void Bios::KeyboardIrq() {
  uint8_t code = AL();
  uint8_t action = 0;
  uint8_t f = Bda(kFlags), f2 = Bda(kFlags2), f3 = Bda(kFlags3);
  bool e0 = f3 & 0x02;
  f3 &= uint8_t(~0x02);
  if (code == 0xE0) {
    SetBda(kFlags3, uint8_t(f3 | 0x02));
    SetAH(0);
    return;
  }
  // Pause sends E1 1D 45 E1 9D C5: the two bytes after each E1 are not keys.
  if (code == 0xE1) {
    pauseBytes = 2;
    SetBda(kFlags3, f3);
    SetAH(0);
    return;
  }
  if (pauseBytes > 0) {
    --pauseBytes;
    SetBda(kFlags3, f3);
    SetAH(0);
    return;
  }
  if (code == 0xFA || code == 0xFE || code == 0x00 || code == 0xFF) {
    SetBda(kFlags3, f3);
    SetAH(0);
    return;
  }
  bool brk = code & 0x80;
  uint8_t scan = code & 0x7F;
  auto done = [&] {
    SetBda(kFlags, f);
    SetBda(kFlags2, f2);
    SetBda(kFlags3, f3);
    SetAH(action);
  };
  // Shift keys; E0 2A/E0 36 are the fake shifts an enhanced keyboard sends around grey keys.
  if (scan == 0x2A || scan == 0x36) {
    if (!e0) {
      uint8_t bit = scan == 0x2A ? kLShift : kRShift;
      f = brk ? uint8_t(f & ~bit) : uint8_t(f | bit);
    }
    return done();
  }
  if (scan == 0x1D || scan == 0x38) {
    bool ctrl = scan == 0x1D;
    uint8_t leftBit = ctrl ? 0x01 : 0x02, rightBit = ctrl ? 0x04 : 0x08;
    if (e0)
      f3 = brk ? uint8_t(f3 & ~rightBit) : uint8_t(f3 | rightBit);
    else
      f2 = brk ? uint8_t(f2 & ~leftBit) : uint8_t(f2 | leftBit);
    bool any = (f2 & leftBit) || (f3 & rightBit);
    uint8_t bit = ctrl ? kCtl : kAl;
    f = any ? uint8_t(f | bit) : uint8_t(f & ~bit);
    if (!ctrl && brk && !any) {
      uint8_t code8 = Bda(kAltKeypad);
      SetBda(kAltKeypad, 0);
      if (code8) KeyBufferPush(code8);
    }
    return done();
  }
  struct Toggle {
    uint8_t scan, flag, down;
  };
  const Toggle toggles[] = {{0x3A, kCaps, 0x40}, {0x45, kNum, 0x20}, {0x46, kScroll, 0x10}};
  bool ctrlDown = f & kCtl, altDown = f & kAl, shiftDown = f & (kLShift | kRShift);
  if (scan == 0x46 && ctrlDown) {  // Ctrl-Break (Ctrl + Scroll Lock, or E0 46 from Pause)
    if (!brk) {
      SetBdaW(kHead, BdaW(0x80));
      SetBdaW(kTail, BdaW(0x80));
      KeyBufferPush(0x0000);
      SetBda(0x71, uint8_t(Bda(0x71) | 0x80));
      action |= 1;
    }
    return done();
  }
  for (const Toggle& t : toggles) {
    if (scan != t.scan || e0) continue;
    if (brk) {
      f2 &= uint8_t(~t.down);
    } else if (!(f2 & t.down)) {
      f2 |= t.down;
      f ^= t.flag;
    }
    return done();
  }
  if (scan == 0x52 && !e0) {
    if (brk) f2 &= uint8_t(~kIns);
  } else if (scan == 0x52 && e0 && brk) {
    f2 &= uint8_t(~kIns);
  }
  if (brk) return done();

  if (scan == 0x37 && !e0 && shiftDown && !ctrlDown && !altDown) {  // Print Screen (XT keys)
    action |= 2;
    return done();
  }
  if (scan == 0x37 && e0) {
    action |= 2;
    return done();
  }
  KeyWords k;
  bool grey = e0 && EnhancedKeyFor(scan, k);
  if (!grey) k = KeyFor(scan);
  uint16_t word;
  if (altDown) {
    if (!grey && IsKeypad(scan) && k.shift && (k.shift & 0xFF) >= '0' && (k.shift & 0xFF) <= '9') {
      SetBda(kAltKeypad, uint8_t(Bda(kAltKeypad) * 10 + ((k.shift & 0xFF) - '0')));
      return done();
    }
    word = k.alt;
  } else if (ctrlDown) {
    word = k.ctrl;
  } else {
    bool useShift = shiftDown;
    if (!grey && IsLetter(scan) && (f & kCaps)) useShift = !useShift;
    if (!grey && IsKeypad(scan) && (f & kNum)) useShift = !useShift;
    word = useShift ? k.shift : k.plain;
    // Insert toggles its state bit when it acts as Insert, not as the digit 0.
    if (scan == 0x52 && (word & 0xFF) != '0' && !(f2 & kIns)) {
      f2 |= kIns;
      f ^= kIns;
    }
  }
  if (word) KeyBufferPush(word);
  return done();
}

// Turns an enhanced key word into what the original functions 00h and 01h return; false for
// keys those functions do not know.
static bool ToStandard(uint16_t& w) {
  uint8_t lo = uint8_t(w), hi = uint8_t(w >> 8);
  if (hi == 0xE0) {
    w = lo == 0x2F ? 0x352F : uint16_t(0x1C00 | lo);
    return true;
  }
  if (lo == 0xE0 && hi) {
    w &= 0xFF00;
    return true;
  }
  if (lo == 0xF0 || hi > 0x84) return false;
  return true;
}

// T_KBD. Current ZF=1 tells the stub to wait for an interrupt and call again.
void Bios::KeyboardService() {
  uint8_t fn = AH();
  bool enhanced = cfg.enhancedKeyboard;
  SetFlag(0x40, false);
  SetFlag(0x01, false);
  switch (fn) {
    case 0x00:
    case 0x10:
    case 0x01:
    case 0x11: {
      if (fn >= 0x10 && !enhanced) return;
      bool standard = fn < 0x10;
      uint16_t w = 0;
      bool have = false;
      while (KeyBufferPeek(w)) {
        if (!standard) {
          have = true;
          break;
        }
        uint16_t s = w;
        if (ToStandard(s)) {
          w = s;
          have = true;
          break;
        }
        KeyBufferPop();
      }
      bool read = fn == 0x00 || fn == 0x10;
      if (read) {
        if (!have) {
          SetFlag(0x40, true);
          return;
        }
        KeyBufferPop();
        SetAX(w);
        return;
      }
      SetCallerFlag(0x40, !have);
      if (have) SetAX(w);
      if (!have && cfg.idleKeyPolls) SetFlag(0x01, true);
      return;
    }
    case 0x02:
      SetAL(Bda(kFlags));
      return;
    case 0x12: {
      if (!enhanced) return;
      uint8_t f2 = Bda(kFlags2), f3 = Bda(kFlags3);
      uint8_t hi = uint8_t((f2 & 0x03) | (f3 & 0x0C) | (f2 & 0x70) | ((f2 & 0x04) << 5));
      SetAX(uint16_t((hi << 8) | Bda(kFlags)));
      return;
    }
    case 0x05:
      SetAL(KeyBufferPush(CX()) ? 0 : 1);
      return;
    case 0x09:
      if (enhanced) SetAL(0x00);
      return;
    default:
      return;  // unknown functions (the registry queries among them) come back unchanged
  }
}

}  // namespace pcsim

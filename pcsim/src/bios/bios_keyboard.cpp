// The BIOS keyboard: IRQ 1's scan-code translation into shift flags and key words (0040:0017,
// 0018, 0096 and the buffer at 001E), and the keyboard service, interrupt 16h.
#include "bios/bios.h"
#include "bios/keymap.h"

namespace pcsim {

bool Bios::KeyBufferPush(uint16_t word) {
  uint16_t start = BdaW(bda::kKeyBufferStart), end = BdaW(bda::kKeyBufferEnd);
  uint16_t tail = BdaW(bda::kKeyTail);
  uint16_t next = uint16_t(tail + 2);
  if (next >= end) next = start;
  if (next == BdaW(bda::kKeyHead)) {  // full: the BIOS beeps and drops the key
    Teletype(7, Bda(bda::kActivePage));
    return false;
  }
  SetBdaW(tail, word);
  SetBdaW(bda::kKeyTail, next);
  return true;
}

bool Bios::KeyBufferPeek(uint16_t& word) const {
  uint16_t head = BdaW(bda::kKeyHead);
  if (head == BdaW(bda::kKeyTail)) return false;
  word = BdaW(head);
  return true;
}

uint16_t Bios::KeyBufferPop() {
  uint16_t head = BdaW(bda::kKeyHead);
  uint16_t word = BdaW(head);
  head = uint16_t(head + 2);
  if (head >= BdaW(bda::kKeyBufferEnd)) head = BdaW(bda::kKeyBufferStart);
  SetBdaW(bda::kKeyHead, head);
  return word;
}

// T_KEY: AL holds the byte read from port 60h. AH returns the stub's follow-up actions.
void Bios::KeyboardIrq() {
  uint8_t code = AL();
  uint8_t action = 0;
  uint8_t f = Bda(bda::kShiftFlags), f2 = Bda(bda::kShiftFlags2), f3 = Bda(bda::kKeyboardFlags3);
  bool e0 = f3 & 0x02;
  f3 &= uint8_t(~0x02);
  if (code == 0xE0) {
    SetBda(bda::kKeyboardFlags3, uint8_t(f3 | 0x02));
    SetAH(0);
    return;
  }
  // Pause sends E1 1D 45 E1 9D C5: the two bytes after each E1 are not keys.
  if (code == 0xE1) {
    pauseBytes = 2;
    SetBda(bda::kKeyboardFlags3, f3);
    SetAH(0);
    return;
  }
  if (pauseBytes > 0) {
    --pauseBytes;
    SetBda(bda::kKeyboardFlags3, f3);
    SetAH(0);
    return;
  }
  if (code == 0xFA || code == 0xFE || code == 0x00 || code == 0xFF) {
    SetBda(bda::kKeyboardFlags3, f3);
    SetAH(0);
    return;
  }
  bool brk = code & 0x80;
  uint8_t scan = code & 0x7F;
  auto done = [&] {
    SetBda(bda::kShiftFlags, f);
    SetBda(bda::kShiftFlags2, f2);
    SetBda(bda::kKeyboardFlags3, f3);
    SetAH(action);
  };
  // Shift keys; E0 2A/E0 36 are the fake shifts an enhanced keyboard sends around grey keys.
  if (scan == 0x2A || scan == 0x36) {
    if (!e0) {
      uint8_t bit = scan == 0x2A ? kLeftShift : kRightShift;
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
    uint8_t bit = ctrl ? kCtrl : kAlt;
    f = any ? uint8_t(f | bit) : uint8_t(f & ~bit);
    if (!ctrl && brk && !any) {
      uint8_t code8 = Bda(bda::kAltKeypad);
      SetBda(bda::kAltKeypad, 0);
      if (code8) KeyBufferPush(code8);
    }
    return done();
  }
  struct Toggle {
    uint8_t scan, flag, down;
  };
  const Toggle toggles[] = {{0x3A, kCapsLock, 0x40}, {0x45, kNumLock, 0x20}, {0x46, kScrollLock, 0x10}};
  bool ctrlDown = f & kCtrl, altDown = f & kAlt, shiftDown = f & (kLeftShift | kRightShift);
  if (scan == 0x46 && ctrlDown) {  // Ctrl-Break (Ctrl + Scroll Lock, or E0 46 from Pause)
    if (!brk) {
      SetBdaW(bda::kKeyHead, BdaW(bda::kKeyBufferStart));
      SetBdaW(bda::kKeyTail, BdaW(bda::kKeyBufferStart));
      KeyBufferPush(0x0000);
      SetBda(bda::kBreak, uint8_t(Bda(bda::kBreak) | 0x80));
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
    if (brk) f2 &= uint8_t(~kInsert);
  } else if (scan == 0x52 && e0 && brk) {
    f2 &= uint8_t(~kInsert);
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
      SetBda(bda::kAltKeypad, uint8_t(Bda(bda::kAltKeypad) * 10 + ((k.shift & 0xFF) - '0')));
      return done();
    }
    word = k.alt;
  } else if (ctrlDown) {
    word = k.ctrl;
  } else {
    bool useShift = shiftDown;
    if (!grey && IsLetter(scan) && (f & kCapsLock)) useShift = !useShift;
    if (!grey && IsKeypad(scan) && (f & kNumLock)) useShift = !useShift;
    word = useShift ? k.shift : k.plain;
    // Insert toggles its state bit when it acts as Insert, not as the digit 0.
    if (scan == 0x52 && (word & 0xFF) != '0' && !(f2 & kInsert)) {
      f2 |= kInsert;
      f ^= kInsert;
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
  SetFlag(kFlagZero, false);
  SetFlag(kFlagCarry, false);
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
          SetFlag(kFlagZero, true);
          return;
        }
        KeyBufferPop();
        SetAX(w);
        return;
      }
      SetCallerFlag(kFlagZero, !have);
      if (have) SetAX(w);
      if (!have && cfg.idleKeyPolls) SetFlag(kFlagCarry, true);
      return;
    }
    case 0x02: SetAL(Bda(bda::kShiftFlags)); return;
    case 0x12: {
      if (!enhanced) return;
      uint8_t f2 = Bda(bda::kShiftFlags2), f3 = Bda(bda::kKeyboardFlags3);
      uint8_t hi = uint8_t((f2 & 0x03) | (f3 & 0x0C) | (f2 & 0x70) | ((f2 & 0x04) << 5));
      SetAX(uint16_t((hi << 8) | Bda(bda::kShiftFlags)));
      return;
    }
    case 0x05: SetAL(KeyBufferPush(CX()) ? 0 : 1); return;
    case 0x09:
      if (enhanced) SetAL(0x00);
      return;
    default: return;  // unknown functions (the registry queries among them) come back unchanged
  }
}

}  // namespace pcsim

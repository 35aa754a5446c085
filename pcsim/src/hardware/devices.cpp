/*
 * Emulates the registers of the timer, the interrupt controller and the keyboard controller, with
 * time passed in as a cycle count where it matters. The timer keeps no running counter: a count is
 * derived from the load cycle and the divisor when asked for. An interrupt goes from request to
 * service to an end-of-interrupt write, and a level in service holds back those below it. A
 * keyboard byte moves from the queue to the output buffer, and the next waits until that buffer is
 * freed.
 */
#include "hardware/devices.h"

namespace pcsim {

namespace {
constexpr uint64_t kCyclesPerPitClock = 4;
}

void Pit::Reset(uint64_t now) {
  for (auto& c : ch) c = PitChannel{};
  ch[0].loadCycle = now;
  // Period reads the divisor, so the channels must be reset first.
  nextIrq0 = now + Period(0);
}

uint64_t Pit::Period(int c) const { return uint64_t(ch[c].divisor) * kCyclesPerPitClock; }

// In the square-wave mode (3) the count falls by two every clock and runs down from the
// divisor twice a period, once for each half of the wave; the other modes count by one.
uint16_t Pit::Count(int c, uint64_t now) const {
  uint64_t elapsed = (now - ch[c].loadCycle) / kCyclesPerPitClock;
  uint32_t d = ch[c].divisor;
  // Divisor 100 after 30 clocks reads 40 here and 70 below; a full 65,536 reads as 0 once cut to
  // 16 bits.
  if ((ch[c].mode & 3) == 3) return uint16_t(d - (2 * elapsed) % d);
  return uint16_t(d - elapsed % d);
}

int Pit::Write(uint16_t port, uint8_t value, uint64_t now) {
  if (port == kModePort) {
    int c = value >> 6;
    if (c == 3) return -1;  // read-back (8254): nothing to latch that matters here
    uint8_t access = (value >> 4) & 3;
    // A latch command freezes the count so that both bytes read later belong to one moment; mode
    // and access stay as they were.
    if (access == 0) {
      ch[c].latched = true;
      ch[c].latch = Count(c, now);
      ch[c].readHighNext = false;
      return -1;
    }
    // 36h, for example, selects channel 0, low then high byte, mode 3; a half-finished byte pair
    // is dropped.
    ch[c].access = access;
    ch[c].mode = (value >> 1) & 7;
    ch[c].writeHighNext = false;
    ch[c].readHighNext = false;
    return -1;
  }
  int c = port - kFirstPort;
  PitChannel& p = ch[c];
  uint32_t count;
  if (p.access == 1) {
    count = value;
  } else if (p.access == 2) {
    count = uint32_t(value) << 8;
  } else if (!p.writeHighNext) {
    p.pendingLow = value;
    p.writeHighNext = true;
    return -1;
  } else {
    p.writeHighNext = false;
    count = p.pendingLow | (uint32_t(value) << 8);
  }
  // Never 0, since Count takes a remainder by it.
  p.divisor = count == 0 ? 65536 : count;
  p.loadCycle = now;
  if (c == 0) nextIrq0 = now + Period(0);
  return c;
}

uint8_t Pit::Read(uint16_t port, uint64_t now) {
  int c = port - kFirstPort;
  PitChannel& p = ch[c];
  uint16_t v = p.latched ? p.latch : Count(c, now);
  uint8_t r;
  if (p.access == 1) {
    r = uint8_t(v);
    p.latched = false;
  } else if (p.access == 2) {
    r = uint8_t(v >> 8);
    p.latched = false;
  } else if (!p.readHighNext) {
    r = uint8_t(v);
    p.readHighNext = true;
  } else {
    r = uint8_t(v >> 8);
    p.readHighNext = false;
    p.latched = false;
  }
  return r;
}

int Pic::Pending() const {
  uint8_t req = irr & uint8_t(~imr);
  for (int i = 0; i < 8; ++i) {
    // Tested before the request, so a level blocks itself too: isr 02h with irr 04h gives -1, with
    // irr 01h gives 0.
    if (isr & (1u << i)) return -1;  // in service at equal or higher priority
    if (req & (1u << i)) return i;
  }
  return -1;
}

void Pic::Acknowledge(int irq) {
  irr &= uint8_t(~(1u << irq));
  isr |= uint8_t(1u << irq);
}

void Pic::Write(uint16_t port, uint8_t value) {
  if (!(port & 1)) {
    if (value & 0x10) {  // ICW1
      icw4 = value & 1;
      single = value & 2;
      // 11h leads through steps 2, 3 and 4, 13h through 2 and 4; only at step 0 does an odd-port
      // write set the mask.
      initStep = 2;
      imr = 0;
      isr = 0;
      irr = 0;
      return;
    }
    if ((value & 0x18) == 0) {  // OCW2
      uint8_t cmd = value & 0xE0;
      if (cmd == 0x20) {  // non-specific EOI: the highest-priority level in service
        for (int i = 0; i < 8; ++i)
          if (isr & (1u << i)) {
            isr &= uint8_t(~(1u << i));
            break;
          }
        ++eoiCount;
      } else if (cmd == 0x60) {  // specific EOI
        isr &= uint8_t(~(1u << (value & 7)));
        ++eoiCount;
      }
      return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
      if (value & 2) readIsr = value & 1;
      return;
    }
    return;
  }
  if (initStep == 2) {
    vectorBase = value & 0xF8;
    initStep = single ? (icw4 ? 4 : 0) : 3;
    return;
  }
  if (initStep == 3) {  // ICW3, sent only for a cascade
    initStep = icw4 ? 4 : 0;
    return;
  }
  if (initStep == 4) {
    initStep = 0;
    return;
  }
  imr = value;
}

uint8_t Pic::Read(uint16_t port) const {
  if (port & 1) return imr;
  return readIsr ? isr : irr;
}

bool Kbc::Tick(uint64_t now) {
  if (full || disabled || queue.empty() || now < nextLatch) return false;
  out = queue.front();
  queue.pop_front();
  full = true;
  return true;
}

// A read of an empty buffer gives the last byte again.
uint8_t Kbc::ReadData(uint64_t now, bool& latched) {
  latched = false;
  // Saved first, because Tick below may replace out.
  uint8_t value = out;
  if (full) {
    full = false;
    nextLatch = now + gap;
    if (atOnce) {
      nextLatch = now;
      latched = Tick(now);
    }
  }
  return value;
}

void Kbc::Command(uint8_t command) {
  if (command == 0xAD) disabled = true;
  if (command == 0xAE) disabled = false;
  if (command == 0xAD || command == 0xAE) commandByte = uint8_t(disabled ? commandByte | 0x10 : commandByte & ~0x10);
  dataFor = command == 0x60 ? 0x60 : 0;
}

void Kbc::WriteData(uint8_t value) {
  if (dataFor == 0x60) {
    commandByte = value;
    disabled = value & 0x10;
  } else if (dataFor == 0xED) {
    leds = value & 7;
  }
  // EDh counts as a command only when no data byte was awaited; the byte after it sets the LEDs.
  dataFor = dataFor == 0 && value == 0xED ? 0xED : 0;
}

void Kbc::Acknowledge(uint64_t now) {
  ++acks;
  // With atOnce, only ReadData frees the buffer.
  if (full && !atOnce) {
    full = false;
    nextLatch = now + gap;
  }
}

}  // namespace pcsim

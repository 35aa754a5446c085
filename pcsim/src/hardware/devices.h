// The PC's programmable chips as plain state machines: the 8253/8254 timer, the 8259 interrupt
// controller, the keyboard controller's output buffer and the disk drives. Each names its own
// ports; times are emulated cycles (instructions); the board (board/core.cpp) wires them to the
// ports, the IRQ lines and the CPU.
#pragma once

#include <cstdint>
#include <deque>

#include "hardware/disk_store.h"
#include "hardware/port_numbers.h"
#include "pcsim/machine.h"

namespace pcsim {

struct PitChannel {
  uint8_t mode = 3;
  uint8_t access = 3;        // 1 low byte, 2 high byte, 3 low then high
  uint32_t divisor = 65536;  // a written 0 means 65,536
  bool writeHighNext = false;
  uint8_t pendingLow = 0;
  bool latched = false;
  uint16_t latch = 0;
  bool readHighNext = false;
  uint64_t loadCycle = 0;
};

class Pit {
 public:
  static constexpr uint16_t kFirstPort = PIT_FIRST_PORT, kModePort = PIT_MODE_PORT;
  PitChannel ch[3];
  uint64_t nextIrq0 = 0;  // cycle of channel 0's next terminal count

  void Reset(uint64_t now);
  // Returns the channel whose count was completed by this write, or -1.
  int Write(uint16_t port, uint8_t value, uint64_t now);
  uint8_t Read(uint16_t port, uint64_t now);
  uint64_t Period(int c) const;
  uint16_t Count(int c, uint64_t now) const;
};

// One 8259; the machine has a master at 20h and, as an AT does, a slave at A0h cascaded on
// the master's IRQ 2 (the hard disk interrupts on the slave's line 6, IRQ 14). Ports are taken
// by their low bit.
class Pic {
 public:
  static constexpr uint16_t kMasterPort = PIC_MASTER_PORT, kSlavePort = PIC_SLAVE_PORT;
  uint8_t irr = 0, isr = 0, imr = 0;
  uint8_t vectorBase = 8;
  bool readIsr = false;
  int initStep = 0;  // ICW2..ICW4 expected after ICW1
  bool icw4 = false;
  bool single = true;

  void Raise(int irq) { irr |= uint8_t(1u << irq); }
  // The IRQ the controller would present now: requested, unmasked and of higher priority than
  // anything in service; -1 for none.
  int Pending() const;
  void Acknowledge(int irq);
  void Write(uint16_t port, uint8_t value);
  uint8_t Read(uint16_t port) const;
  uint64_t eoiCount = 0;
};

class Kbc {
 public:
  static constexpr uint16_t kDataPort = KBC_DATA_PORT, kStatusPort = KBC_STATUS_PORT;
  std::deque<uint8_t> queue;
  uint8_t out = 0;
  bool full = false;
  uint64_t nextLatch = 0;
  uint64_t gap = 4773;    // cycles between bytes
  bool atOnce = false;    // the next byte is latched by the read of the previous one
  bool disabled = false;  // 8042 command ADh: no byte is latched until AEh
  // The 8042's command byte: IRQ 1 on, system flag, translation, as a BIOS leaves it; bit 4
  // (keyboard disabled) follows ADh and AEh, and command 60h writes the whole byte through
  // port 60h. Reading it back (20h) is not modelled.
  uint8_t commandByte = 0x45;
  uint8_t leds = 0;     // the keyboard's LEDs, as the last EDh command set them
  uint8_t dataFor = 0;  // what the next byte written to port 60h is: 60h command byte, EDh LEDs
  uint64_t acks = 0;    // port 61h bit 7 pulses

  // Presents the next byte when it is due; true when a byte was latched (raise IRQ 1).
  bool Tick(uint64_t now);
  // Sets `latched` when the read put the next byte in at once (raise IRQ 1).
  uint8_t ReadData(uint64_t now, bool& latched);
  uint8_t Status() const { return uint8_t((full ? 0x01 : 0) | 0x14); }
  void Command(uint8_t command);
  // A byte written to port 60h: a command's data, or a command to the keyboard (only EDh, set
  // the LEDs, is kept; the keyboard's FAh answers are not modelled).
  void WriteData(uint8_t value);
  void Acknowledge(uint64_t now);
  bool Idle() const { return queue.empty() && !full; }
  uint64_t NextEvent() const { return (!full && !queue.empty()) ? nextLatch : UINT64_MAX; }
};

// The disk drives: their media (drive A:'s diskette and the hard disk), the state of drive
// A:'s disk (for `aTimes` more failed DOS accesses, -1 for good), how long the current disk
// call stays busy, and when its drive interrupts.
struct Drives {
  DiskStore diskette{kDisketteGeometry};
  DiskStore hardDisk{kHardDiskGeometry};
  DriveState a = DriveState::Ready;
  int aTimes = -1;
  uint64_t busyUntil = 0;
  uint64_t irqAt = 0;     // 0: no interrupt coming
  bool irqFixed = false;  // the hard disk's, else the diskette's
};

}  // namespace pcsim

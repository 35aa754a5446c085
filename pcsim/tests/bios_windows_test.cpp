// Where the BIOS runs with interrupts enabled, as real BIOSes do: timer interrupts arriving
// inside the keyboard handler before its end of interrupt and between the rows of a scroll,
// and a disk call waiting for its drive's interrupt; none of it with the windows turned off.
#include <gtest/gtest.h>

#include "pcsim/machine.h"
#include "test_support.h"

namespace {

using pcsim::Config;
using pcsim::Machine;

Config Windows(bool on) {
  Config c;
  c.biosInterruptWindows = on;
  return c;
}

// Counts the timer interrupts that arrive inside the ROM's handler of `vector` (from its entry
// to that of `next`, the handler after it in the ROM), and keeps the time of the last one.
class TickWatch {
 public:
  TickWatch(Machine& pc, uint8_t vector, uint8_t next) : pc_(pc) {
    begin_ = pc.RomEntry(vector).offset;
    end_ = pc.RomEntry(next).offset;
    pc.OnIrq([this](int irq) {
      if (irq != 0) return;
      last_ = pc_.Cycles();
      pcsim::Registers r = pc_.Regs();
      uint16_t ip = pc_.ReadWord(r.ss, uint16_t(r.esp)), cs = pc_.ReadWord(r.ss, uint16_t(r.esp + 2));
      if (cs == pc_.RomEntry(0).segment && ip >= begin_ && ip < end_) ++inside_;
    });
  }
  int Inside() const { return inside_; }
  uint64_t Last() const { return last_; }

 private:
  Machine& pc_;
  uint16_t begin_, end_;
  int inside_ = 0;
  uint64_t last_ = 0;
};

// A busy program under a 1024 Hz timer; shift keys arrive at every other instruction of a
// stretch before a tick.
TEST(BiosWindows, TicksComeInsideTheKeyboardHandlerOnlyWithWindows) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "windows" : "atomic");
    Machine pc(Windows(on));
    TickWatch ticks(pc, 0x09, 0x10);
    ASSERT_EQ(pc.Run("PC_timer").code, 0);
    ASSERT_TRUE(pc.Start("PC_busy"));
    const uint64_t period = uint64_t(pc.TimerDivisor()) * pcsim::kInstructionsPerPitClock;
    for (uint64_t lead = 0; lead < 80; lead += 2) {
      pc.RunTicks(1);
      pc.RunInstructions(ticks.Last() + period - lead - pc.Cycles());
      pc.QueueScanCodes({uint8_t(lead & 2 ? 0xAA : 0x2A)});  // Left Shift down, up
      pc.RunFor(2);
    }
    EXPECT_TRUE(on ? ticks.Inside() > 10 : ticks.Inside() == 0) << ticks.Inside();
    EXPECT_EQ(pc.InService(0), 0);
  }
}

TEST(BiosWindows, TicksComeBetweenTheRowsOfAScrollOnlyWithWindows) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "windows" : "atomic");
    Machine pc(Windows(on));
    TickWatch ticks(pc, 0x10, 0x11);
    ASSERT_EQ(pc.Run("PC_timer").code, 0);
    auto r = pc.Run("PC_scroll");
    ASSERT_TRUE(r.finished) << pc.Fault();
    EXPECT_TRUE(on ? ticks.Inside() > 2 : ticks.Inside() == 0) << ticks.Inside();
  }
}

// The disk call waits, interrupts enabled, for its drive's interrupt: IRQ 6 for A:, IRQ 14
// through the slave 8259 for the hard disk, each ended at its controllers; the wait takes the
// flag the interrupt handler set (0040:003E bit 7, 0040:008E) down again, as a real BIOS's does.
TEST(BiosWindows, DiskCallWaitsForItsDrivesInterrupt) {
  struct Case {
    uint8_t drive;
    int irq;
  };
  for (bool on : {true, false})
    for (const Case d : {Case{0x00, 6}, Case{0x80, 14}}) {
      SCOPED_TRACE(testing::Message() << (on ? "windows" : "atomic") << " drive " << int(d.drive));
      Config c = Windows(on);
      c.diskAccessMs = 5;
      Machine pc(c);
      double t = pc.NowMs();
      auto out = pcsim_test::CallInts(pc, {{0x13, pcsim_test::Regs(0x0301, 0x0500, 0x0001, d.drive)}});
      EXPECT_FALSE(out[0].Carry());
      EXPECT_EQ(pc.IrqCount(d.irq), on ? 1u : 0u);
      EXPECT_EQ(pc.NowMs() - t >= 5, on);
      EXPECT_EQ(pc.InService(0), 0);
      EXPECT_EQ(pc.InService(1), 0);
      EXPECT_EQ(pc.ReadByte(0x40, 0x3E) & 0x80, 0);
      EXPECT_EQ(pc.ReadByte(0x40, 0x8E), 0);
    }
}

}  // namespace

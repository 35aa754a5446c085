// The PC hardware as programs drive it: the 8259 holding IRQs until the end of interrupt,
// the 8253 following a reprogrammed divisor, the speaker on channel 2 and port 61h, and the
// instruction counts the benchmarks rely on.
#include <chrono>
#include <gtest/gtest.h>

#include "dos/program_layouts.h"
#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Machine;

// An IRQ 0 handler that never sends an EOI keeps every later IRQ 0 out; each EOI lets exactly
// the one waiting request in.
TEST(InterruptController, IrqWaitsForTheEndOfInterrupt) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PC_eoi"));
  uint16_t psp = pc.CurrentPsp();
  pc.RunFor(300);
  EXPECT_EQ(pc.ReadWord(psp, EOI_COUNT), 1) << "one IRQ 0 in service, the rest held back";
  for (int i = 2; i <= 4; ++i) {
    pc.WriteByte(psp, EOI_SEND, 1);
    pc.RunFor(300);
    EXPECT_EQ(pc.ReadWord(psp, EOI_COUNT), i);
  }
}

// Divisor 1165 gives 1,193,182 / 1165 = 1024.2 interrupts a second, and the BIOS handler,
// called on each of them, counts each of them.
TEST(Timer, FollowsAReprogrammedDivisor) {
  Machine pc;
  pc.RunFor(1000);
  EXPECT_NEAR(double(pc.IrqCount(0)), 18.2, 1.0) << "power-on divisor 65536";
  ASSERT_TRUE(pc.Run("PC_timer").finished);
  EXPECT_EQ(pc.TimerDivisor(), 1165u);
  uint64_t irqs = pc.IrqCount(0);
  uint32_t ticks = pc.BiosTicks();
  pc.RunFor(1000);
  EXPECT_NEAR(double(pc.IrqCount(0) - irqs), 1024.2, 1.0);
  EXPECT_EQ(pc.BiosTicks() - ticks, pc.IrqCount(0) - irqs);
}

TEST(Timer, RunTicksCountsDeliveredInterrupts) {
  Machine pc;
  uint64_t before = pc.IrqCount(0);
  double t = pc.NowMs();
  pc.RunTicks(3);
  EXPECT_EQ(pc.IrqCount(0) - before, 3u);
  EXPECT_NEAR(pc.NowMs() - t, 3 * 54.9, 55.0);
}

// A tone is recorded from the moment port 61h gates channel 2 onto the speaker until it
// stops, with the frequency of the channel's divisor.
TEST(Speaker, RecordsToneFrequencyAndDuration) {
  Machine pc;
  ASSERT_TRUE(pc.Run("PC_tone").finished);
  auto tones = pc.Tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].divisor, 1193u);
  EXPECT_NEAR(tones[0].hz, 1000.2, 0.1);
  EXPECT_FALSE(tones[0].sounding);
  EXPECT_GT(tones[0].durationMs, 54.0);  // at least one whole tick, at most two
  EXPECT_LT(tones[0].durationMs, 111.0);
  EXPECT_FALSE(pc.SpeakerOn());
}

// A counter over a resident program's memory sees exactly the instructions of its hooks:
// each of the four counting hooks executes two instructions per call; the 28h one nine.
TEST(InstructionCounts, CountExactlyTheInstructionsInARange) {
  Machine pc;
  auto tsr = pc.Run("PC_hooks");
  ASSERT_EQ(tsr.type, pcsim::ExitType::Resident);
  auto counts = [&](int i) { return uint64_t(pc.ReadWord(tsr.psp, uint16_t(HOOKS_COUNTS + 2 * i))); };
  uint64_t base[4] = {counts(0), counts(1), counts(2), counts(3)};
  int counter = pc.AddProgramCounter(tsr.psp);
  pc.RunFor(500);
  pc.TypeText("ab");
  uint64_t expected =
      2 * (counts(0) - base[0]) + 2 * (counts(1) - base[1]) + 2 * (counts(2) - base[2]) + 9 * (counts(3) - base[3]);
  EXPECT_GT(expected, 0u);
  EXPECT_EQ(pc.InstructionCount(counter), expected);
  pc.ResetCounter(counter);
  EXPECT_EQ(pc.InstructionCount(counter), 0u);
}

// Counts read at each timer interrupt give the instructions between two events: at the idle
// prompt every tick costs the resident hooks the same (08h, then DOS's 16h poll and 28h).
TEST(InstructionCounts, BetweenTimerInterrupts) {
  Machine pc;
  auto tsr = pc.Run("PC_hooks");
  int counter = pc.AddProgramCounter(tsr.psp);
  std::vector<uint64_t> atIrq;
  pc.OnIrq([&](int irq) {
    if (irq == 0) atIrq.push_back(pc.InstructionCount(counter));
  });
  pc.RunTicks(10);
  ASSERT_EQ(atIrq.size(), 10u);
  for (size_t i = 2; i < atIrq.size(); ++i) EXPECT_EQ(atIrq[i] - atIrq[i - 1], 2u + 2u + 9u) << i;
}

// Time is the count of executed instructions; halted time skips ahead but executes nothing.
TEST(Time, HaltSkipsToTheNextEventWithoutExecuting) {
  Machine pc;
  pc.RunFor(100);  // the interpreter waits at its prompt, halted between interrupts
  uint64_t executed = pc.InstructionsExecuted();
  pc.RunFor(1000);
  EXPECT_LT(pc.InstructionsExecuted() - executed, 20000u);
  EXPECT_NEAR(pc.NowMs(), 1100, 0.01);
}

}  // namespace

namespace {

// Counting by block (an option) gives the same instruction counts as counting by instruction
// where no interrupt intervenes, and the same results where they do.
TEST(InstructionCounts, BlockCountingAgreesWithInstructionCounting) {
  auto scenario = [](bool blocks) {
    pcsim::Config cfg;
    cfg.blockCounting = blocks;
    Machine pc(cfg);
    pc.Run("PC_timer");
    uint64_t first = pc.InstructionsExecuted();
    auto tsr = pc.Run("PC_hooks");
    pc.RunFor(200);
    pc.Start("PC_readkey");
    pc.TypeText("z");
    auto r = pc.WaitForExit(500ms);
    return std::make_tuple(first, r.code, pc.ReadWord(tsr.psp, HOOKS_COUNTS) > 150, pc.ScreenDump());
  };
  auto exact = scenario(false);
  auto blocks = scenario(true);
  EXPECT_EQ(std::get<0>(blocks), std::get<0>(exact));
  EXPECT_EQ(std::get<1>(blocks), 'z');
  EXPECT_TRUE(std::get<2>(blocks)) << "the timer runs at about 1024 Hz in both";
  EXPECT_EQ(std::get<3>(blocks), std::get<3>(exact));
}

// What a program writes to the chips' registers reads back through Chips(): the 8042's command
// byte (ADh sets its keyboard-disable bit), the keyboard's LEDs (EDh and the LED byte), a CRTC
// register, the timer's mode and reload, the master 8259's mask.
TEST(ChipState, ReadsBackWhatAProgramWrote) {
  Machine pc;
  const pcsim::ChipState before = pc.Chips();
  EXPECT_EQ(before.kbcCommandByte & 0x10, 0);
  EXPECT_EQ(before.pit[0].reload, 65536u);
  const std::vector<uint8_t> program = {0xB0, 0xAD, 0xE6, 0x64,              // mov al, 0ADh / out 64h, al
                                        0xB0, 0xED, 0xE6, 0x60,              // mov al, 0EDh / out 60h, al
                                        0xB0, 0x05, 0xE6, 0x60,              // mov al, 05h  / out 60h, al
                                        0xBA, 0xD4, 0x03, 0xB0, 0x0A, 0xEE,  // mov dx, 3D4h / mov al, 0Ah / out dx, al
                                        0x42, 0xB0, 0x2E, 0xEE,              // inc dx / mov al, 2Eh / out dx, al
                                        0xB0, 0x34, 0xE6, 0x43,  // mov al, 34h: channel 0, low then high, mode 2
                                        0xB0, 0x34, 0xE6, 0x40, 0xB0, 0x12, 0xE6, 0x40,  // reload 1234h
                                        0xE4, 0x21, 0x0C, 0x80, 0xE6, 0x21,  // in al, 21h / or al, 80h / out 21h, al
                                        0xCD, 0x20};
  pc.AddFile("CHIPS.COM", program);
  ASSERT_TRUE(pc.Run("CHIPS.COM").finished);
  const pcsim::ChipState after = pc.Chips();
  EXPECT_EQ(after.kbcCommandByte, before.kbcCommandByte | 0x10);
  EXPECT_EQ(after.keyboardLeds, 0x05);
  EXPECT_EQ(after.crtcIndex, 0x0A);
  EXPECT_EQ(after.crtc[0x0A], 0x2E);
  EXPECT_EQ(after.pit[0].mode, 2);
  EXPECT_EQ(after.pit[0].reload, 0x1234u);
  EXPECT_EQ(after.pic[0].imr, before.pic[0].imr | 0x80);
  EXPECT_EQ(after.pic[1], before.pic[1]);
}

}  // namespace

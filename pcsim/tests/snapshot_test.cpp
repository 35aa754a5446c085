// Snapshots: a run restored from one goes on exactly as the run that took it, in the same
// machine and in a fresh one, taken at an instruction in the middle of a hot key's interrupts
// with keystrokes still queued at the keyboard controller, and followed over a whole pop-up.
#include <chrono>
#include <gtest/gtest.h>

#include <cstring>

#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Machine;

// Everything a run leaves behind that can be read from outside.
struct Outcome {
  uint64_t cycles = 0, executed = 0;
  pcsim::Registers regs{};
  std::vector<uint8_t> memory;
  std::string screen;
  pcsim::CursorPos cursor;
  std::vector<uint64_t> irqs;
  std::vector<pcsim::Tone> tones;
  std::string mcbs;
  uint8_t inService = 0;
};

Outcome Take(const Machine& pc) {
  Outcome o;
  o.cycles = pc.Cycles();
  o.executed = pc.InstructionsExecuted();
  o.regs = pc.Regs();
  o.memory = pc.ReadMem(0, 0x110000);
  o.screen = pc.ScreenDump();
  o.cursor = pc.Cursor();
  for (int irq = 0; irq < 16; ++irq) o.irqs.push_back(pc.IrqCount(irq));
  o.tones = pc.Tones();
  for (const pcsim::Mcb& m : pc.Mcbs()) o.mcbs += std::to_string(m.segment) + m.type + std::to_string(m.size) + " ";
  o.inService = pc.InService(0);
  return o;
}

void ExpectSame(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.cycles, b.cycles);
  EXPECT_EQ(a.executed, b.executed);
  EXPECT_EQ(std::memcmp(&a.regs, &b.regs, sizeof a.regs), 0);
  size_t firstDiff = 0;
  while (firstDiff < a.memory.size() && a.memory[firstDiff] == b.memory[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, a.memory.size()) << "memory differs first at " << std::hex << firstDiff;
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.cursor, b.cursor);
  EXPECT_EQ(a.irqs, b.irqs);
  ASSERT_EQ(a.tones.size(), b.tones.size());
  for (size_t i = 0; i < a.tones.size(); ++i) EXPECT_EQ(a.tones[i].startMs, b.tones[i].startMs);
  EXPECT_EQ(a.mcbs, b.mcbs);
  EXPECT_EQ(a.inService, b.inService);
}

// From the snapshot on: the dialog opens, takes a string, counts it and closes on N; then the
// command line typed before the hot key is ended, and the interpreter reports it.
Outcome PopUp(Machine& pc) {
  EXPECT_TRUE(pc.WaitForText("Enter below the string", 500ms));
  pc.TypeText("snap shot\r");
  EXPECT_TRUE(pc.WaitForText("Do Another?", 500ms));
  pc.TypeText("n");
  pc.RunFor(30);
  EXPECT_EQ(pc.ScreenDump().find("Do Another?"), std::string::npos);
  pc.TypeText("\r");
  EXPECT_TRUE(pc.WaitForText("Bad command or file name", 100ms));
  return Take(pc);
}

TEST(Snapshot, RunFromASnapshotGoesOnAsTheRunThatTookIt) {
  pcsim::Config config;
  config.entryHighBits = 0x5A5A;
  Machine pc(config);
  ASSERT_EQ(pc.Run("TALLEX.COM").type, pcsim::ExitType::Resident) << pc.Fault();
  pc.TypeText("xy");
  // The hot key's bytes queued; the snapshot falls at an odd instruction among their
  // interrupts, with some of them still at the controller.
  pc.QueueScanCodes({0x38, 0x2A, 0x26, 0xA6, 0xAA, 0xB8});
  pc.RunFor(2.5);
  pc.RunInstructions(777);
  ASSERT_FALSE(pc.KeyboardIdle());
  const auto snapshot = pc.Save();
  const Outcome first = PopUp(pc);

  pc.Restore(*snapshot);
  ExpectSame(PopUp(pc), first);

  Machine fresh(config);
  fresh.Restore(*snapshot);
  ExpectSame(PopUp(fresh), first);
}

// A snapshot put into another machine leads only into that one: the program that ends there
// ends for its own interpreter, with its own files, and the machine it came from stays where
// it stood.
TEST(Snapshot, RestoredElsewhereLeadsOnlyIntoThatMachine) {
  Machine from;
  from.AddFile("C:KEEP.DAT", {1, 2, 3});
  ASSERT_TRUE(from.Start("PC_intcall"));
  const auto snapshot = from.Save();
  const uint64_t stood = from.Cycles();
  Machine to;
  to.Restore(*snapshot);
  to.AddFile("C:KEEP.DAT", {4, 5});
  auto r = to.WaitForExit(2000ms);
  ASSERT_TRUE(r.finished) << to.Fault();
  EXPECT_FALSE(to.ProgramRunning());
  EXPECT_TRUE(from.ProgramRunning());
  EXPECT_EQ(from.Cycles(), stood);
  EXPECT_EQ(from.File("C:KEEP.DAT"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(to.File("C:KEEP.DAT"), (std::vector<uint8_t>{4, 5}));
}

}  // namespace

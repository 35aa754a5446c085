// The platform layer on the emulated PC, where the speaker, the timer rate and the video mode
// can be observed and chosen. Emulated time follows executed instructions, so the calibrated
// waits come out the same on every run.
#include <chrono>
#include <gtest/gtest.h>
#include <pcsim/machine.h>

#include <string>
#include <vector>

#include "case_name.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Machine;

// Runs PLATEST with `letter`; it exits with 0, or with the number of the check that failed,
// which `checks` name from 1.
pcsim::RunResult RunProbe(Machine& pc, const char* letter, std::vector<const char*> checks = {}) {
  pcsim::RunResult r = pc.Run("PLATEST.COM", letter);
  EXPECT_TRUE(r.finished) << letter;
  EXPECT_EQ(r.code, 0) << letter << ": "
                       << (r.code >= 1 && size_t(r.code) <= checks.size() ? checks[size_t(r.code) - 1] : "");
  EXPECT_TRUE(pc.Fault().empty()) << pc.Fault();
  return r;
}

int ScreenRowWith(const Machine& pc, const std::string& text) {
  for (int row = 0; row < pc.ScreenRows(); ++row)
    if (pc.ScreenText(row).find(text) != std::string::npos) return row;
  return -1;
}

TEST(PlatformScenario, TonesLastTheirWaitAndLowFrequenciesAreIgnored) {
  Machine pc;
  RunProbe(pc, "T");
  std::vector<pcsim::Tone> tones = pc.Tones();
  ASSERT_EQ(tones.size(), 2u);  // 440 Hz and the bell; 18 Hz never sounds
  EXPECT_EQ(tones[0].divisor, 1193182u / 440);
  EXPECT_NEAR(tones[0].durationMs, 100, 10);
  EXPECT_FALSE(tones[1].sounding);
  EXPECT_GT(tones[1].durationMs, 0);
  EXPECT_FALSE(pc.SpeakerOn());
}

// The wait keeps time by the timer, not by the processor: a raised timer rate and interrupt
// handlers that take a third of the processor after start-up leave it as long.
TEST(PlatformScenario, WaitKeepsTimeWithTheTimerRaisedAndTheProcessorBusy) {
  for (const char* letter : {"F", "H"}) {
    Machine pc;
    RunProbe(pc, letter);
    std::vector<pcsim::Tone> tones = pc.Tones();
    ASSERT_EQ(tones.size(), 1u) << letter;
    EXPECT_NEAR(tones[0].durationMs, 200, 2) << letter;
    EXPECT_EQ(pc.TimerDivisor(), 65536u) << letter;
  }
}

// In a graphics mode the BIOS draws standard output and moves the cursor: the library's own
// cell writes and cursor placing stay out of it.
TEST(PlatformScenario, OutputInAGraphicsModeGoesThroughTheBios) {
  Machine pc;
  RunProbe(pc, "G", {"cursor moved back over the teletype's", "cells stored into graphics memory"});
}

struct ShapeCase {
  uint8_t videoMode;
  const char* shapes;     // Normal, Tall, Block, Hidden in 25 rows, then in 50
  const char* otherRows;  // the same in 43 rows, then in 28 (a 25-row cell, taller screen)
  const char* monoAttrs;  // WriteAtInWindow's 1Eh and 0Eh
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << "mode " << int(c.videoMode); }

class CursorShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CursorShapes, FollowTheCharacterCellAndMonochromeAttributesAreMapped) {
  pcsim::Config config;
  config.videoMode = GetParam().videoMode;
  Machine pc(config);
  RunProbe(pc, "C");
  int row = ScreenRowWith(pc, GetParam().shapes);
  EXPECT_GE(row, 0) << pc.ScreenDump();
  EXPECT_EQ(pc.ScreenText(row + 1).substr(0, 39), GetParam().otherRows) << pc.ScreenDump();
  std::string attrs = pc.ScreenText(row + 2);
  EXPECT_EQ(attrs.substr(0, 5), GetParam().monoAttrs) << pc.ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(Modes, CursorShapes,
                         ::testing::Values(ShapeCase{3, "0607 0507 0007 2000 0507 0307 0007 2000",
                                                     "0507 0307 0007 2000 0607 0507 0007 2000", "1E 0E"},
                                           ShapeCase{7, "0B0C 090C 000C 2000 0B0C 090C 000C 2000",
                                                     "0B0C 090C 000C 2000 0B0C 090C 000C 2000", "78 0F"}),
                         PrintedName());

TEST(PlatformScenario, ReadKeyWordIssuesIdleCallsWhileItWaits) {
  Machine pc;
  // Counted where the calls arrive: the first instruction of the ROM's idle handler.
  uint32_t idleEntry = pc.RomEntry(0x28).Linear();
  int idleCalls = pc.AddCounter(idleEntry, idleEntry + 1);
  ASSERT_TRUE(pc.Start("PLATEST.COM", "K"));
  pc.RunFor(200);
  uint64_t idleBefore = pc.InstructionCount(idleCalls);
  pc.RunFor(50);
  EXPECT_GT(pc.InstructionCount(idleCalls), idleBefore + 10);
  EXPECT_TRUE(pc.ProgramRunning());
  pc.PressKey(0x1E);  // A
  pcsim::RunResult r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_GE(ScreenRowWith(pc, "1E61"), 0) << pc.ScreenDump();
}

TEST(PlatformScenario, SavingARectangleWithoutHeapRoomIsRefusedAndChangesNothing) {
  Machine pc;
  RunProbe(pc, "S",
           {"the save was not refused", "the refused save changed the buffer pointer",
            "restoring from no buffer changed the pointer"});
}

TEST(PlatformScenario, FarMoveCopiesOverlappingAreasBothWays) {
  Machine pc;
  RunProbe(pc, "M",
           {"no block to move in", "a byte out of place after the move upwards",
            "a byte out of place after the move downwards"});
}

TEST(PlatformScenario, RunTimeMemoryFunctions) {
  Machine pc;
  RunProbe(pc, "R",
           {"memmove upwards", "memmove downwards", "memset", "memcpy", "memcmp of equal bytes or of none",
            "memcmp's sign (bytes are unsigned)"});
}

// The whole path of a real Ctrl-Break: the BIOS raises 1Bh and queues key word 0000h, the
// wait returns it, and the next output prints ^C and issues 23h, which ends the program.
TEST(PlatformScenario, CtrlBreakDuringAWaitEndsAtTheNextOutput) {
  Machine pc;
  ASSERT_TRUE(pc.Start("PLATEST.COM", "B"));
  pc.RunFor(200);
  pc.PressCtrlBreak();
  pcsim::RunResult r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 255);
  int row = ScreenRowWith(pc, "^C");
  EXPECT_GE(row, 0) << pc.ScreenDump();
  EXPECT_EQ(pc.ScreenText(row).substr(0, 3), "^C ") << pc.ScreenDump();
  // The key word 0000h was to be written next: the break came first and nothing followed.
  EXPECT_LT(ScreenRowWith(pc, "0000"), 0) << pc.ScreenDump();
  EXPECT_LT(ScreenRowWith(pc, "after"), 0) << pc.ScreenDump();
}

}  // namespace

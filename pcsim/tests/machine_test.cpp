// The emulated PC and DOS as programs see them: program loading and exit codes, residency,
// hooks chaining through the ROM services, the timer and determinism, and the interpreter's
// batch files.
#include <chrono>
#include <gtest/gtest.h>

#include "dos/program_layouts.h"
#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

using pcsim::ExitType;
using pcsim::Machine;

// mov dx,010Ch; mov ah,09h; int 21h; mov ax,4C07h; int 21h; "Hello, DOS$"
std::vector<uint8_t> HelloCom() {
  std::vector<uint8_t> b{0xBA, 0x0C, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x07, 0x4C, 0xCD, 0x21};
  for (char c : std::string("Hello, DOS$")) b.push_back(uint8_t(c));
  return b;
}

TEST(Program, PrintsThroughDosAndEndsWithItsExitCode) {
  Machine pc;
  pc.AddFile("HELLO.COM", HelloCom());
  auto r = pc.Run("HELLO");
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.type, ExitType::Normal);
  EXPECT_EQ(r.code, 7);
  EXPECT_EQ(pc.ScreenText(0).substr(0, 9), "C:\\>HELLO");
  EXPECT_EQ(pc.ScreenText(1).substr(0, 10), "Hello, DOS");
  EXPECT_TRUE(pc.AtPrompt());
  // Its memory went back to DOS: one free block at the end again.
  auto mcbs = pc.Mcbs();
  EXPECT_EQ(mcbs.back().type, 'Z');
  EXPECT_EQ(mcbs.back().owner, 0);
}

TEST(Program, UnknownNameIsReported) {
  Machine pc;
  auto r = pc.Run("NOSUCH");
  EXPECT_EQ(r.code, 0xFF);
  EXPECT_NE(pc.ScreenDump().find("Bad command or file name"), std::string::npos);
}

// Once the machine has stopped on a fault no program can be handed over, and Run says so
// rather than passing on the result of the program that ran before.
TEST(Program, RunOnAStoppedMachineFinishesNothing) {
  Machine pc;
  pc.AddFile("HELLO.COM", HelloCom());
  pc.AddFile("UD2.COM", {0x0F, 0x0B});
  ASSERT_EQ(pc.Run("HELLO").code, 7);
  pc.Run("UD2", "", 100ms);
  ASSERT_NE(pc.Fault(), "");
  EXPECT_FALSE(pc.Run("HELLO", "", 100ms).finished);
}

// 31h keeps exactly DX paragraphs, counted from the PSP, and the next program loads above.
TEST(Residency, KeepsExactlyDxParagraphs) {
  Machine pc;
  auto r = pc.Run("PC_hooks");
  ASSERT_TRUE(r.finished) << pc.Fault();
  ASSERT_EQ(r.type, ExitType::Resident);
  uint16_t size = pc.ReadWord(uint16_t(r.psp - 1), 3);
  EXPECT_EQ(size, pc.ReadWord(r.psp, HOOKS_KEPT));
  EXPECT_EQ(pc.ReadWord(uint16_t(r.psp - 1), 1), r.psp);
  pc.AddFile("HELLO.COM", HelloCom());
  auto h = pc.Run("HELLO");
  EXPECT_GT(h.psp, r.psp + size);
}

struct HookCounts {
  uint16_t timer, keyboard, keyService, idle;
  uint8_t inDosSeenByIdle;
};

HookCounts ReadCounts(const Machine& pc, uint16_t psp) {
  return HookCounts{pc.ReadWord(psp, HOOKS_COUNTS), pc.ReadWord(psp, HOOKS_COUNTS + 2),
                    pc.ReadWord(psp, HOOKS_COUNTS + 4), pc.ReadWord(psp, HOOKS_COUNTS + 6),
                    pc.ReadByte(psp, HOOKS_SEEN_INDOS)};
}

// Hooks on 08h, 09h, 16h and 28h chain to the ROM's handlers, which must keep working behind
// them: the tick count advances, keys reach the buffer, 16h returns them, DOS idles through 28h.
TEST(Hooks, ChainThroughTheRomServices) {
  Machine pc;
  auto tsr = pc.Run("PC_hooks");
  ASSERT_EQ(tsr.type, ExitType::Resident) << pc.Fault();
  uint32_t ticks = pc.BiosTicks();
  pc.RunFor(1000);
  HookCounts c = ReadCounts(pc, tsr.psp);
  EXPECT_NEAR(c.timer, 18, 1);
  EXPECT_NEAR(pc.BiosTicks() - ticks, 18, 1);
  EXPECT_GT(c.idle, 0) << "DOS issues 28h while its prompt waits";
  EXPECT_EQ(c.inDosSeenByIdle, 1) << "InDOS is 1 while DOS waits at the prompt";
  EXPECT_EQ(pc.InDos(), 1);

  ASSERT_TRUE(pc.Start("PC_readkey"));
  pc.TypeText("q");
  auto r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 'q');
  EXPECT_EQ(pc.ReadWord(r.psp, READKEY_KEY), 0x1071);
  HookCounts after = ReadCounts(pc, tsr.psp);
  EXPECT_GE(after.keyboard - c.keyboard, 2) << "make and break each raise IRQ 1";
  EXPECT_GE(after.keyService - c.keyService, 1);
}

// The same scenario twice executes the same instructions to the last one.
TEST(Determinism, TwoRunsExecuteTheSameInstructions) {
  auto scenario = [] {
    Machine pc;
    pc.Run("PC_hooks");
    pc.Start("PC_readkey");
    pc.TypeText("x");
    pc.WaitForExit(1000ms);
    pc.RunFor(250);
    return std::make_pair(pc.InstructionsExecuted(), pc.ScreenDump());
  };
  auto a = scenario();
  auto b = scenario();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace

namespace {

// The environment block holds the interpreter's strings, then a count of 1 and the program's
// full name; PSP:2Ch points at it and its MCB belongs to the program.
TEST(Program, EnvironmentEndsWithTheProgramsName) {
  Machine pc;
  auto r = pc.Run("PC_hooks");
  uint16_t env = pc.ReadWord(r.psp, 0x2C);
  EXPECT_EQ(pc.ReadWord(uint16_t(env - 1), 1), r.psp);
  auto bytes = pc.ReadMem(uint32_t(env) << 4, 256);
  std::string s(bytes.begin(), bytes.end());
  size_t end = s.find(std::string("\0\0", 2));
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(s.substr(0, 8), "COMSPEC=");
  EXPECT_EQ(bytes[end + 2], 1);
  EXPECT_EQ(s.substr(end + 4, 14), "C:\\PC_HOOKS.CO");
  EXPECT_EQ(pc.ReadWord(r.psp, 0x02), 0xA000) << "end of memory: the program got the largest block";
}

// Typing waits for the reader, so a line longer than the BIOS buffer arrives whole.
TEST(Prompt, TypedLineLongerThanTheBufferArrivesWhole) {
  Machine pc;
  pc.RunFor(10);
  ASSERT_TRUE(pc.AtPrompt());
  const std::string line = "the quick brown fox jumps over the lazy dog";
  pc.TypeText(line);
  EXPECT_EQ(pc.ScreenText(0).substr(0, 4 + line.size()), "C:\\>" + line);
  pc.TypeText("\r");
  EXPECT_NE(pc.ScreenDump().find("Bad command or file name"), std::string::npos);
}

// The BIOS tick count rolls over after 1,573,040 ticks (24 hours) and sets the midnight flag.
// A watch point fires each time its instruction is about to run, here the ROM's timer
// entry once per IRQ 0, and no more once removed.
// Code read over code that has already run runs as read, whether DOS copied it from a file or
// the BIOS put a sector there: the processor sees memory the way the transfer left it.
TEST(Program, CodeReadOverCodeThatRanRunsAsRead) {
  for (const char* tail : {"", "b"}) {
    Machine pc;
    pc.AddFile("CODE.BIN", {0xB0, 0x03, 0xC3});  // mov al, 3; ret
    auto r = pc.Run("PC_reload", tail);
    ASSERT_TRUE(r.finished) << pc.Fault();
    EXPECT_EQ(r.code, *tail ? 2 : 3) << (*tail ? "through the BIOS" : "through DOS");
  }
}

TEST(Watch, FiresAtItsInstructionUntilRemoved) {
  Machine pc;
  int fired = 0;
  uint16_t ipSeen = 0;
  int id = pc.Watch(pc.RomEntry(0x08).Linear(), [&] {
    ++fired;
    ipSeen = pc.Regs().ip;
  });
  uint64_t irqs = pc.IrqCount(0);
  pc.RunFor(300);
  EXPECT_EQ(uint64_t(fired), pc.IrqCount(0) - irqs);
  EXPECT_GE(fired, 5);
  EXPECT_EQ(ipSeen, pc.RomEntry(0x08).offset);
  pc.Unwatch(id);
  int before = fired;
  pc.RunFor(300);
  EXPECT_EQ(fired, before);
}

TEST(Timer, TickCountRollsOverAtMidnight) {
  Machine pc;
  pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kTicks, {0xAF, 0x00, 0x18, 0x00});
  pc.RunTicks(1);
  EXPECT_EQ(pc.BiosTicks(), 0u);
  EXPECT_EQ(pc.ReadByte(pcsim::kBiosDataSegment, pcsim::bda::kMidnight), 1);
}

// mov ah,08h; int 21h; mov ah,4Ch; int 21h: waits for a key through DOS, ends with it.
std::vector<uint8_t> WaitKeyCom() { return {0xB4, 0x08, 0xCD, 0x21, 0xB4, 0x4C, 0xCD, 0x21}; }

// A batch file typed at the prompt runs line by line, blank lines skipped, a line naming no
// program reported and passed over. When Ctrl-Break ends one of its programs through DOS's
// default 23h handling, the interpreter asks, reading the answer through DOS: N goes on with
// the next line, Y ends the batch file, any other key asks again.
struct BatchCase {
  const char* Name;
  bool Break;           // Ctrl-Break ends WAITKEY; otherwise a key does
  const char* Answers;  // typed once the question is out
  size_t Questions;     // how often it is asked
  bool RunsOn;          // the lines after WAITKEY run
};

class Batch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(Batch, RunsLineByLineAndAsksAfterABreak) {
  const BatchCase& c = GetParam();
  const std::string question = "Terminate batch file (Y/N)? ";
  Machine pc;
  pc.AddFile("WAITKEY.COM", WaitKeyCom());
  const std::string batch = "WAITKEY\r\n\r\nNOSUCH\r\nECHO next line\r\n";
  pc.AddFile("LOOP.BAT", std::vector<uint8_t>(batch.begin(), batch.end()));
  pc.RunFor(10);
  pc.TypeText("loop\r");
  ASSERT_TRUE(pc.RunUntil([&] { return pc.ProgramRunning(); }, 500)) << pc.ScreenDump();
  EXPECT_TRUE(pc.BatchRunning());
  pc.RunFor(20);
  if (c.Break)
    pc.PressCtrlBreak();
  else
    pc.TypeText("a");
  ASSERT_TRUE(pc.RunUntil([&] { return !pc.ProgramRunning(); }, 500)) << pc.ScreenDump();
  EXPECT_EQ(pc.LastResult().type, c.Break ? ExitType::CtrlC : ExitType::Normal);
  pc.RunFor(20);
  pc.TypeText(c.Answers);
  ASSERT_TRUE(pc.RunUntil([&] { return pc.AtPrompt(); }, 1000)) << pc.ScreenDump();
  EXPECT_FALSE(pc.BatchRunning());
  const std::string screen = pc.ScreenDump();
  size_t asked = 0;
  for (size_t at = screen.find(question); at != std::string::npos; at = screen.find(question, at + 1)) ++asked;
  EXPECT_EQ(asked, c.Questions) << screen;
  std::string rest = "C:\\>NOSUCH\nBad command or file name\nC:\\>ECHO next line\nnext line\nC:\\>\n";
  std::string start = "C:\\>loop\nC:\\>WAITKEY\n";
  if (c.Break) start += "^C\n";
  EXPECT_EQ(screen.find(start), 0u) << screen;
  EXPECT_EQ(screen.find(rest) != std::string::npos, c.RunsOn) << screen;
}

INSTANTIATE_TEST_SUITE_P(Interpreter, Batch,
                         ::testing::Values(BatchCase{"AKeyEndsTheProgram", false, "", 0, true},
                                           BatchCase{"NGoesOn", true, "n", 1, true},
                                           BatchCase{"YEndsTheBatchFile", true, "Y", 1, false},
                                           BatchCase{"OtherKeysAskAgain", true, "xN", 2, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

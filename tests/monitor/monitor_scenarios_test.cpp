// The usage monitor on the emulated PC: MONPROBE.COM (the run time and the monitor alone)
// for the monitor's own operations, TALLEX.COM for the clock while resident.
#include "link_map.h"
#include "short_block.h"
#include "monitor/monitor_state.h"

#include <gtest/gtest.h>
#include <pcsim/machine.h>

#include <regex>
#include <string>

namespace {
using pcsim::ExitType;
using pcsim::FarPtr;
using pcsim::kPitHz;
using pcsim::Machine;

constexpr uint32_t BiosDivisor = 65536;
constexpr uint32_t SampleDivisor = 1165;

uint16_t SampleTickOffset(const std::string& program) { return LinkMap(program).Require("SampleTick"); }

// The number in the first line matching `prefix` N `suffix`, or -1.
long long Figure(const std::string& screen, const std::string& prefix, const std::string& suffix) {
  const std::regex line(std::regex_replace(prefix, std::regex(R"([.()])"), R"(\$&)") + "(-?[0-9]+)" +
                        std::regex_replace(suffix, std::regex(R"([.()])"), R"(\$&)"));
  std::smatch m;
  return std::regex_search(screen, m, line) ? std::stoll(m[1]) : -1;
}

long long StackFigure(const std::string& screen) { return Figure(screen, "Stack usage: ", " bytes."); }
long long HeapFigure(const std::string& screen) { return Figure(screen, "Heap usage:  ", " bytes."); }

class MonitorScenario : public ::testing::Test {
 protected:
  Machine pc;
  FarPtr biosTimer = pc.Vector(0x08);
};

// ---- the report at every end through the exit chain -------------------------------------
struct EndCase {
  const char* tail;
  uint8_t exitCode;
  long long heapBytes;
};

TEST_F(MonitorScenario, ReportFollowsEveryEndAndPutsTheTimerBack) {
  const EndCase cases[] = {{"", 0, 0}, {"E", 1, 0}, {"H", 0, 1000}};
  for (const EndCase& c : cases) {
    const auto r = pc.Run("MONPROBE.COM", c.tail);
    ASSERT_TRUE(r.finished) << c.tail;
    EXPECT_EQ(r.type, ExitType::Normal) << c.tail;
    EXPECT_EQ(r.code, c.exitCode) << c.tail;
    const std::string screen = pc.ScreenDump();
    // Only the probe's start line comes before the report; the report is its last output.
    const auto start = screen.rfind("probe start: ");
    ASSERT_NE(start, std::string::npos) << screen;
    const std::string tail = screen.substr(start);
    EXPECT_GT(StackFigure(tail), 0) << tail;
    EXPECT_EQ(HeapFigure(tail), c.heapBytes) << tail;
    EXPECT_LT(tail.find("Stack usage: "), tail.find("Heap usage:  ")) << tail;
    EXPECT_EQ(pc.Vector(0x08), biosTimer) << c.tail;
    EXPECT_EQ(pc.TimerDivisor(), BiosDivisor) << c.tail;
  }
}

TEST_F(MonitorScenario, DeepCallShowsInTheStackFigure) {
  ASSERT_TRUE(pc.Run("MONPROBE.COM", "D").finished);
  const std::string screen = pc.ScreenDump();
  const long long deep = Figure(screen, "deep call: ", "");
  ASSERT_GE(deep, 1000) << screen;  // its own 1000-byte frame below the start
  const long long reported = StackFigure(screen);
  EXPECT_GE(reported, deep) << screen;
  EXPECT_LT(reported, deep + 400) << screen;
}

// ---- the sampler while installed and after --------------------------------------------
TEST_F(MonitorScenario, WhileRunningTheSamplerOwnsTheTimerAndHandsItBack) {
  ASSERT_TRUE(pc.Start("MONPROBE.COM", "W"));
  ASSERT_TRUE(pc.RunUntil([&] { return pc.ScreenDump().find("waiting") != std::string::npos; }, 2000));
  pc.RunFor(100);
  const uint16_t psp = pc.CurrentPsp();
  EXPECT_EQ(pc.Vector(0x08), (FarPtr{SampleTickOffset("MONPROBE"), psp}));
  // The starting point is the stack pointer of the run time's start-up code, a few bytes
  // under the top of the program's stack.
  const LinkMap map("MONPROBE");
  const uint16_t stackStart = pc.ReadWord(psp, uint16_t(map.Symbol("Monitor").value_or(0) + MONITOR_STACK_START));
  const uint16_t stackTop = map.Symbol("StackTop").value_or(0);
  EXPECT_LE(stackStart, stackTop);
  EXPECT_GE(stackStart, stackTop - 32);
  EXPECT_EQ(pc.TimerDivisor(), SampleDivisor);
  const uint64_t irqs = pc.IrqCount(0);
  pc.RunFor(1000);
  EXPECT_NEAR(double(pc.IrqCount(0) - irqs), 1024.2, 2.0);
  pc.PressEnter();
  const auto r = pc.WaitForExit();
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(pc.Vector(0x08), biosTimer);
  EXPECT_EQ(pc.TimerDivisor(), BiosDivisor);
  EXPECT_NE(pc.ScreenDump().find("Heap usage:  0 bytes."), std::string::npos);
}

TEST_F(MonitorScenario, InstallAndRemoveTwiceActOnce) {
  ASSERT_TRUE(pc.Run("MONPROBE.COM", "I").finished);
  const std::string screen = pc.ScreenDump();
  char sampler[16], bios[16];
  snprintf(sampler, sizeof sampler, "%04X:%04X", pc.LastResult().psp, SampleTickOffset("MONPROBE"));
  snprintf(bios, sizeof bios, "%04X:%04X", biosTimer.segment, biosTimer.offset);
  const std::string installed = std::string("vector ") + sampler + ", previous " + bios + ", installed 1";
  const std::string removed = std::string("vector ") + bios + ", previous " + bios + ", installed 0";
  const std::string expected = "start: " + installed + "\ninstall: " + installed + "\nremove: " + removed +
                               "\nremove: " + removed + "\ninstall: " + installed + "\n";
  EXPECT_NE(screen.find(expected), std::string::npos) << screen;
  EXPECT_EQ(pc.Vector(0x08), biosTimer);
}

TEST_F(MonitorScenario, LowRatesChangeNothingAndARateWhileInstalledRestartsTheCount) {
  ASSERT_TRUE(pc.Run("MONPROBE.COM", "R").finished);
  const std::string screen = pc.ScreenDump();
  for (const char* rate : {"rate 18", "rate 0"})
    EXPECT_TRUE(std::regex_search(screen, std::regex(std::string(rate) + ": divisor 1165, ticks 56, count [0-9]+\n")))
        << rate << "\n"
        << screen;
  EXPECT_NE(screen.find("rate 1024: divisor 1165, ticks 56, count 0\n"), std::string::npos) << screen;
}

// ---- resident ---------------------------------------------------------------------------
TEST_F(MonitorScenario, GoingResidentKeepsTheSamplerAndPrintsNoReport) {
  const auto r = pc.Run("MONPROBE.COM", "K");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.type, ExitType::Resident);
  EXPECT_EQ(pc.Vector(0x08), (FarPtr{SampleTickOffset("MONPROBE"), r.psp}));
  EXPECT_EQ(pc.TimerDivisor(), SampleDivisor);
  pc.RunFor(500);
  EXPECT_EQ(pc.ScreenDump().find("usage"), std::string::npos) << pc.ScreenDump();
  EXPECT_TRUE(pc.Fault().empty()) << pc.Fault();
}

// ---- TALLEX resident ---------------------------------------------------------------------
TEST(TallexResident, SamplerRunsBeneathTheManagerAt1024ASecond) {
  Machine pc;
  const auto r = pc.Run("TALLEX.COM");
  ASSERT_EQ(r.type, ExitType::Resident);
  EXPECT_EQ(pc.TimerDivisor(), SampleDivisor);
  EXPECT_EQ(pc.ScreenDump().find("usage"), std::string::npos) << "no report when going resident";
  const uint32_t entry = (uint32_t(r.psp) << 4) + SampleTickOffset("TALLEX");
  const int entries = pc.AddCounter(entry, entry + 1);
  pc.RunFor(1000);
  EXPECT_NEAR(double(pc.InstructionCount(entries)), kPitHz / double(SampleDivisor), 2.0);
}

// Inside a pop-up TALLEX runs on its own stack segment, so the sampler takes the pop-up's depth
// too: the dispatcher's frame, the type-ahead moves and the DOS context switch below it and the
// dialog, all on the run time's stack below the main body's frame, never below its bottom.
TEST(TallexResident, PopupsAreSampledOnTheRunTimesStack) {
  Machine pc;
  const auto r = pc.Run("TALLEX.COM");
  ASSERT_EQ(r.type, ExitType::Resident);
  const LinkMap map("TALLEX");
  const uint16_t low = uint16_t(map.Require("Monitor") + MONITOR_STACK_LOW);
  const uint16_t residentLow = pc.ReadWord(r.psp, low);
  for (int i = 0; i < 20; ++i) {
    pc.PressHotKey(0x0A, 0x26);
    ASSERT_TRUE(pc.WaitForText("Enter below the string")) << pc.ScreenDump();
    pc.TypeText("x\r");
    ASSERT_TRUE(pc.WaitForText("Do Another?")) << pc.ScreenDump();
    pc.TypeText("n");
    pc.RunFor(20);
  }
  const uint16_t popupLow = pc.ReadWord(r.psp, low);
  EXPECT_LT(popupLow, residentLow);
  EXPECT_GE(popupLow, map.Require("StackBottom"));
}

// ---- TALLEX's own ends -------------------------------------------------------------------
// The report comes last: after the refusal's message and its empty line, before the prompt.
void ExpectReportAfter(const std::string& screen, const std::string& message) {
  const auto at = screen.rfind(message);
  ASSERT_NE(at, std::string::npos) << screen;
  EXPECT_TRUE(std::regex_search(screen.substr(at + message.size()),
                                std::regex(R"(^\n+Stack usage: [1-9][0-9]* bytes\.\nHeap usage:  0 bytes\.\n)")))
      << screen;
}

// TALLEX.COM run once `first` has stayed resident: it refuses with `message`, the report after
// it, ends with code 1 and leaves interrupt 08h as `first` left it.
void ExpectRefusalAfterResident(Machine& pc, const char* first, const std::string& message) {
  ASSERT_EQ(pc.Run(first).type, ExitType::Resident);
  const FarPtr firstTimer = pc.Vector(0x08);
  const auto r = pc.Run("TALLEX.COM");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.type, ExitType::Normal);
  EXPECT_EQ(r.code, 1);
  ExpectReportAfter(pc.ScreenDump(), message);
  EXPECT_EQ(pc.Vector(0x08), firstTimer);
}

TEST(TallexEnds, ReportFollowsTheAlreadyInstalledRefusal) {
  Machine pc;
  ASSERT_NO_FATAL_FAILURE(ExpectRefusalAfterResident(pc, "TALLEX.COM", "TALLEX already installed!  Aborting. . ."));
  // Besides giving interrupt 08h back, the refused copy left the resident copy's raised rate
  // alone, so the resident sampler still passes the BIOS its true rate.
  EXPECT_EQ(pc.TimerDivisor(), SampleDivisor);
  const uint32_t before = pc.BiosTicks();
  pc.RunFor(10000);
  EXPECT_NEAR(double(pc.BiosTicks() - before), 10 * 1193182.0 / 65536, 1.0);
}

TEST(TallexEnds, ReportFollowsTheSidekickRefusal) {
  Machine pc;
  ASSERT_NO_FATAL_FAILURE(ExpectRefusalAfterResident(pc, "FAKESK.COM", "I can't load, problem with Sidekick!!"));
  EXPECT_EQ(pc.TimerDivisor(), BiosDivisor);
}

TEST(TallexEnds, ReportFollowsTheUnableToLoadMessage) {
  // A memory block one paragraph too short for the keep-resident size: the program starts,
  // but the keep call refuses, and the program ends with 1 as every refusal does.
  const auto resident = LinkMap("TALLEX").Symbol("ResidentParagraphs");
  ASSERT_TRUE(resident.has_value());
  Machine pc;
  const auto r = RunTallexInShortBlock(pc, uint16_t(*resident - 1));
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.type, ExitType::Normal);
  EXPECT_EQ(r.code, 1);
  ExpectReportAfter(pc.ScreenDump(), "Unable to load TALLEX...");
  EXPECT_EQ(pc.TimerDivisor(), BiosDivisor);
  EXPECT_EQ(pc.Vector(0x08), pc.RomEntry(0x08));
}

// Ten emulated minutes at the prompt: the BIOS time of day must not run fast while the
// sampler passes on only some of its 1024 interrupts a second.
uint32_t TicksOverTenMinutes(const char* resident) {
  Machine pc;
  if (resident) {
    const auto r = pc.Run(resident);
    EXPECT_EQ(r.type, ExitType::Resident) << resident;
    EXPECT_EQ(pc.TimerDivisor(), SampleDivisor) << resident;
  }
  const uint32_t before = pc.BiosTicks();
  pc.RunFor(10 * 60 * 1000.0);
  EXPECT_TRUE(pc.Fault().empty()) << pc.Fault();
  return pc.BiosTicks() - before;
}

TEST(MonitorClock, BiosTimeKeepsItsRateWithTallexResident) {
  const uint32_t plain = TicksOverTenMinutes(nullptr);
  EXPECT_NEAR(double(plain), 600 * 1193182.0 / 65536, 1.0);
  const uint32_t withTallex = TicksOverTenMinutes("TALLEX.COM");
  EXPECT_NEAR(double(withTallex), double(plain), 1.0);
}
}  // namespace

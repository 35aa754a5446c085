// Host tests of the monitor's C++ side against a recording fake of the machine, the run time
// and standard output. SampleTick itself runs only in the emulated PC (tests/pcsim).
#include "monitor/monitor.h"
#include "monitor/monitor_state.h"
#include "platform/host/host_memory.h"
#include "platform/host/fake_machine.h"
#include "runtime/host/fake_exit_chain.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "runtime/runtime.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// ---- the fake timer and standard output ------------------------------------------------
namespace {
using fake::PortWrite;

// Channel 0 as far as the monitor sees it: a count running down from its divisor, moved on
// by a few clocks at every latch, reloaded by a mode byte and two divisor bytes.
struct FakeTimer {
  uint32_t divisor = 0x10000;
  uint32_t count = 0x10000;
  uint16_t latched = 0;
  int readsLeft = 0;
  int divisorBytes = 0;
  uint32_t newDivisor = 0;
  int latches = 0;
} timer;

void TimerWrite(uint16_t port, uint8_t value) {
  if (port == TIMER_MODE_PORT && (value & 0x30) == 0) {  // counter latch
    ++timer.latches;
    timer.count = timer.count > 7 ? timer.count - 7 : timer.divisor - (7 - timer.count);
    timer.latched = uint16_t(timer.count);
    timer.readsLeft = 2;
    return;
  }
  if (port == TIMER_MODE_PORT) {
    timer.divisorBytes = 2;
    timer.newDivisor = 0;
  } else if (port == TIMER_CHANNEL0_PORT && timer.divisorBytes > 0) {
    timer.newDivisor |= uint32_t(value) << (timer.divisorBytes == 2 ? 0 : 8);
    if (--timer.divisorBytes == 0) timer.divisor = timer.count = timer.newDivisor ? timer.newDivisor : 0x10000;
  }
}
uint8_t TimerRead(uint16_t port) {
  if (port != TIMER_CHANNEL0_PORT || timer.readsLeft == 0) return 0xFF;
  return uint8_t(timer.latched >> (8 * (2 - timer.readsLeft--)));
}
std::string output;
}  // namespace

void WriteChar(char c) { output += c; }
void WriteStr(const uint8_t* s) { output.append(reinterpret_cast<const char*>(s + 1), s[0]); }
void WriteCStr(const char* s) { output += s; }
void WriteLn() { output += "\r\n"; }

FarPtr HeapOrigin;
FarPtr HeapAllocPtr;
extern "C" void SampleTick() {}

// ---- fixture ----------------------------------------------------------------------------
namespace {
constexpr FarPtr TimerVector = MakeFar(0, 0x20);
constexpr FarPtr BiosTimerHandler = MakeFar(0xF000, 0xFEA5);

FarPtr SampleTickAddress() { return NearToFar(reinterpret_cast<const void*>(&SampleTick)); }

std::vector<PortWrite> DivisorLoad(uint16_t divisor) {
  return {{TIMER_MODE_PORT, TIMER_CHANNEL0_SQUARE_WAVE, false},
          {TIMER_CHANNEL0_PORT, uint8_t(divisor), false},
          {TIMER_CHANNEL0_PORT, uint8_t(divisor >> 8), false}};
}

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    Monitor = MonitorState{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, NilPtr, NilPtr, NilPtr, 0};
    fake::ResetMachine();
    fake::ResetExitChain();
    // Latches are reads, not settings: only the other writes are logged.
    fake::PortIn = TimerRead;
    fake::PortOut = [](uint16_t port, uint8_t value) {
      TimerWrite(port, value);
      return !(port == TIMER_MODE_PORT && (value & 0x30) == 0);
    };
    timer = FakeTimer{};
    output.clear();
    ExitChainHead = MakeFar(0x2000, 0x0444);
    HeapOrigin = MakeFar(0x3000, 0);
    HeapAllocPtr = HeapOrigin;
    PokeFar(TimerVector, BiosTimerHandler);
  }
};

// ---- rates and divisors -----------------------------------------------------------------
struct RateCase {
  uint16_t rate;
  uint16_t divisor;
  uint16_t ticksPerBiosTick;
};

TEST_F(MonitorTest, SampleRateGivesDivisorAndWholeTicksPerBiosTick) {
  const RateCase cases[] = {{1024, 1165, 56}, {19, 62787, 1}, {100, 11929, 5}, {18205, 65, 1008}, {65535, 18, 3640}};
  for (const RateCase& c : cases) {
    SetSampleRate(c.rate);
    EXPECT_EQ(Monitor.TimerDivisor, c.divisor) << c.rate;
    EXPECT_EQ(Monitor.TicksPerBiosTick, c.ticksPerBiosTick) << c.rate;
  }
  EXPECT_TRUE(fake::PortWrites.empty()) << "not installed: the timer is left alone";
}

TEST_F(MonitorTest, RateBelowNineteenChangesNothing) {
  SetSampleRate(1024);
  InstallSampler();
  Monitor.TickCount = 7;
  fake::PortWrites.clear();
  for (uint16_t rate : {18, 1, 0}) {
    SetSampleRate(rate);
    EXPECT_EQ(Monitor.TimerDivisor, 1165) << rate;
    EXPECT_EQ(Monitor.TicksPerBiosTick, 56) << rate;
    EXPECT_EQ(Monitor.TickCount, 7) << rate;
  }
  EXPECT_TRUE(fake::PortWrites.empty());
  EXPECT_EQ(PeekFar(TimerVector), SampleTickAddress());
}

TEST_F(MonitorTest, RateWhileInstalledReloadsTheTimerAndRestartsTheCount) {
  SetSampleRate(1024);
  InstallSampler();
  Monitor.TickCount = 30;
  Monitor.BiosTickFraction = 0x1234;
  fake::PortWrites.clear();
  SetSampleRate(1024);
  std::vector<PortWrite> expected = DivisorLoad(0);  // the BIOS rate, briefly
  for (const PortWrite& w : DivisorLoad(1165)) expected.push_back(w);
  EXPECT_EQ(fake::PortWrites, expected);
  EXPECT_EQ(Monitor.TickCount, 0);
  EXPECT_EQ(Monitor.BiosTickFraction, 0x8000);
  EXPECT_TRUE(Monitor.SamplerInstalled);
  EXPECT_EQ(PeekFar(TimerVector), SampleTickAddress());
  EXPECT_EQ(Monitor.PrevTimerHandler, BiosTimerHandler) << "the reinstall must not chain to itself";
  EXPECT_TRUE(fake::InterruptsOn);
}

// ---- installing and removing ------------------------------------------------------------
TEST_F(MonitorTest, InstallTwiceActsOnce) {
  SetSampleRate(1024);
  InstallSampler();
  InstallSampler();
  EXPECT_EQ(fake::PortWrites, DivisorLoad(1165));
  EXPECT_EQ(PeekFar(TimerVector), SampleTickAddress());
  EXPECT_EQ(Monitor.PrevTimerHandler, BiosTimerHandler);
  EXPECT_EQ(TimerHandlerBelowSampler(), BiosTimerHandler);
  EXPECT_TRUE(Monitor.SamplerInstalled);
  EXPECT_FALSE(Monitor.TimerFoundRaised);
  EXPECT_EQ(Monitor.TickStep, 1165u << 16 | 1);
  EXPECT_TRUE(fake::InterruptsOn);
}

// A resident copy (or anyone) already runs the timer fast and its handler beneath expects
// that rate: the divisor is left as found on both ways, nearly everything is passed on.
TEST_F(MonitorTest, TimerFoundRaisedIsNeitherReloadedNorPutBack) {
  SetSampleRate(1024);
  timer.divisor = timer.count = 1165;
  InstallSampler();
  EXPECT_TRUE(Monitor.TimerFoundRaised);
  EXPECT_TRUE(fake::PortWrites.empty());
  EXPECT_EQ(Monitor.TickStep, 0xFFFFu << 16 | 1);
  EXPECT_EQ(PeekFar(TimerVector), SampleTickAddress());
  RemoveSampler();
  EXPECT_TRUE(fake::PortWrites.empty());
  EXPECT_EQ(timer.divisor, 1165u);
  EXPECT_EQ(PeekFar(TimerVector), BiosTimerHandler);
  EXPECT_TRUE(fake::InterruptsOn);
}

// How long the rate test watches: at the BIOS rate until the count shows in the upper half
// of its range, at a raised one for a whole sweep of the range.
TEST_F(MonitorTest, RateTestWatchesNoLongerThanOneSweep) {
  struct Case {
    uint32_t divisor, count;
    bool raised;
    int maxLatches;
  } cases[] = {
      {0x10000, 0xFFF0, false, 1},
      {0x10000, 0x7FF0, false, 0x8000 / 7 + 2},  // just under half: one sweep to the reload
      {0x9000, 0x8FF0, false, 1},
      {0x8000, 0x8000, true, 0x10000 / 7 + 16},
      {1165, 1165, true, 0x10000 / 7 + 0x10000 / 1165 + 2},
      {18, 18, true, 2 * 0x10000 / 7},  // reloads between most reads: little counted each time
  };
  for (const Case& c : cases) {
    timer = FakeTimer{};
    timer.divisor = c.divisor;
    timer.count = c.count;
    Monitor.SamplerInstalled = 0;
    InstallSampler();
    EXPECT_EQ(bool(Monitor.TimerFoundRaised), c.raised) << c.divisor;
    EXPECT_LE(timer.latches, c.maxLatches) << c.divisor;
    EXPECT_TRUE(fake::InterruptsOn);
  }
}

TEST_F(MonitorTest, RemoveTwiceActsOnceAndNeverBeforeInstall) {
  RemoveSampler();
  EXPECT_TRUE(fake::PortWrites.empty());
  SetSampleRate(1024);
  InstallSampler();
  fake::PortWrites.clear();
  RemoveSampler();
  RemoveSampler();
  EXPECT_EQ(fake::PortWrites, DivisorLoad(0));
  EXPECT_EQ(PeekFar(TimerVector), BiosTimerHandler);
  EXPECT_FALSE(Monitor.SamplerInstalled);
  PokeFar(TimerVector, MakeFar(0x1000, 0x0123));  // someone else's, now that we are off
  EXPECT_EQ(TimerHandlerBelowSampler(), MakeFar(0x1000, 0x0123));
  EXPECT_TRUE(fake::InterruptsOn);
}

// ---- figures and report -----------------------------------------------------------------
struct UsageCase {
  uint16_t stackStart, stackLow;
  FarPtr heapHigh;
  uint16_t stackBytes;
  int32_t heapBytes;
};

TEST_F(MonitorTest, UsageFigures) {
  const UsageCase cases[] = {
      {0x1A00, 0x1A00, MakeFar(0x3000, 0), 0, 0},
      {0x1A00, 0x1000, MakeFar(0x3000, 15), 0x0A00, 15},
      {0x1A00, 0x1986, MakeFar(0x3065, 4), 0x7A, 0x654},
      {0x1A00, 0x0010, MakeFar(0x9FFF, 0), 0x19F0, 0x6FFF0},  // beyond 64 KB: 32 bits
  };
  for (const UsageCase& c : cases) {
    Monitor.StackStart = c.stackStart;
    Monitor.StackLow = c.stackLow;
    Monitor.HeapHigh = c.heapHigh;
    uint16_t stackBytes = 0xDEAD;
    int32_t heapBytes = -1;
    GetUsage(stackBytes, heapBytes);
    EXPECT_EQ(stackBytes, c.stackBytes);
    EXPECT_EQ(heapBytes, c.heapBytes);
  }
  EXPECT_TRUE(fake::InterruptsOn);
}

TEST_F(MonitorTest, ReportLines) {
  Monitor.StackStart = Monitor.StackLow = 0x1A00;
  Monitor.HeapHigh = HeapOrigin;
  ReportUsage();
  Monitor.StackLow = 0x1A00 - 1234;
  Monitor.HeapHigh = MakeFar(0x3000 + 4096, 8);
  ReportUsage();
  EXPECT_EQ(output,
            "Stack usage: 0 bytes.\r\nHeap usage:  0 bytes.\r\n"
            "Stack usage: 1234 bytes.\r\nHeap usage:  65544 bytes.\r\n");
}

// ---- start-up and exit ------------------------------------------------------------------
TEST_F(MonitorTest, StartUpRaisesTheTimerAndLinksTheExitProcedure) {
  const FarPtr previousHead = ExitChainHead;
  HeapAllocPtr = MakeFar(0x3010, 6);
  InitUsageMonitor();
  EXPECT_EQ(Monitor.TimerDivisor, 1165);
  EXPECT_EQ(Monitor.TicksPerBiosTick, 56);
  EXPECT_EQ(fake::PortWrites, DivisorLoad(1165));
  EXPECT_EQ(PeekFar(TimerVector), SampleTickAddress());
  EXPECT_EQ(Monitor.SampleStackSegment, 0x1234);
  EXPECT_EQ(Monitor.StackLow, Monitor.StackStart);
  EXPECT_EQ(Monitor.HeapHigh, HeapAllocPtr);
  EXPECT_EQ(Monitor.SavedExitHead, previousHead);
  EXPECT_EQ(fake::LinkedExitProc, &MonitorExit);
  EXPECT_EQ(ExitChainHead, NearToFar(reinterpret_cast<const void*>(&MonitorExit)));
  EXPECT_TRUE(output.empty());
}

TEST_F(MonitorTest, ExitPutsTheChainTimerAndVectorBackThenReports) {
  const FarPtr previousHead = ExitChainHead;
  InitUsageMonitor();
  ExitChainHead = NilPtr;  // as the run time leaves it before calling the head
  fake::PortWrites.clear();
  MonitorExit();
  EXPECT_EQ(ExitChainHead, previousHead);
  EXPECT_EQ(fake::PortWrites, DivisorLoad(0));
  EXPECT_EQ(PeekFar(TimerVector), BiosTimerHandler);
  EXPECT_EQ(output, "Stack usage: 0 bytes.\r\nHeap usage:  0 bytes.\r\n");
}

TEST_F(MonitorTest, ExitWithoutReportAtExitIsSilent) {
  InitUsageMonitor();
  Monitor.ReportAtExit = 0;
  MonitorExit();
  EXPECT_FALSE(Monitor.SamplerInstalled);
  EXPECT_TRUE(output.empty());
}
}  // namespace

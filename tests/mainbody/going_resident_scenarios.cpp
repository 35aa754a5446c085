// TALLEX going resident on the emulated PC, followed instruction by instruction: between
// switching pop-ups on and the keep call the main body still runs on the stack the pop-up was
// given, and a hot key taken up then starts the pop-up at its stack top.
#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "link_map.h"
#include "popup/manager_state.h"
#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Machine;

// Starts TALLEX and runs it up to the first instruction of PopupsOn.
bool StartAndRunToPopupsOn(Machine& pc) {
  if (!pc.Start("TALLEX.COM")) return false;
  const uint16_t psp = pc.CurrentPsp();
  const uint32_t base = uint32_t(psp) * 16;
  const uint16_t popupsOn = LinkMap("TALLEX").Require("PopupsOn()");
  const uint16_t main = LinkMap("TALLEX").Require("ProgramMain");
  // Up to the main body in large steps, then one instruction at a time.
  int inMain = pc.AddCounter(base + main, base + main + 16);
  while (pc.InstructionCount(inMain) == 0 && pc.ProgramRunning()) pc.RunInstructions(500);
  for (int i = 0; i < 2'000'000 && pc.ProgramRunning(); ++i) {
    pcsim::Registers r = pc.Regs();
    if (r.cs == psp && r.ip == popupsOn) return true;
    pc.RunInstructions(1);
  }
  return false;
}

uint16_t PopupStackTop(const Machine& pc) {
  return pc.ReadWord(pc.CurrentPsp(), uint16_t(LinkMap("TALLEX").Require("PopupStacks") + 4));  // handle 1
}

// The lowest stack pointer on our stack from PopupsOn to the keep call, with a keyboard
// interrupt (a Left Shift press) arriving `after` instructions into that stretch; -1 for none.
struct Tail {
  uint16_t atPopupsOn = 0, top = 0, lowest = 0;
  uint64_t length = 0;
  uint64_t keyboardInterrupts = 0;  // delivered before the keep call
  bool resident = false;
};
Tail FollowTail(int64_t after) {
  Tail t;
  Machine pc;
  if (!StartAndRunToPopupsOn(pc)) return t;
  const uint16_t psp = pc.CurrentPsp();
  t.atPopupsOn = t.lowest = uint16_t(pc.Regs().esp);
  t.top = PopupStackTop(pc);
  const uint64_t irqs = pc.IrqCount(1);
  for (; pc.ProgramRunning() && t.length < 2'000'000; ++t.length) {
    if (int64_t(t.length) == after) pc.QueueScanCodes({0x2A, 0xAA});
    pc.RunInstructions(1);
    pcsim::Registers r = pc.Regs();
    if (r.ss == psp) t.lowest = std::min(t.lowest, uint16_t(r.esp));
  }
  t.keyboardInterrupts = pc.IrqCount(1) - irqs;
  t.resident = pc.LastResult().type == pcsim::ExitType::Resident;
  return t;
}

TEST(GoingResident, TheLastStepsStayAboveThePopupsStack) {
  Tail quiet = FollowTail(-1);
  ASSERT_TRUE(quiet.resident);
  EXPECT_LT(quiet.top, quiet.atPopupsOn);
  uint16_t lowest = quiet.lowest;
  // A keyboard interrupt at points all along the stretch adds its frames to ours.
  int interrupted = 0;
  for (uint64_t at = 0; at < quiet.length; at += quiet.length / 24) {
    Tail t = FollowTail(int64_t(at));
    ASSERT_TRUE(t.resident) << at;
    lowest = std::min(lowest, t.lowest);
    interrupted += t.keyboardInterrupts > 0;
  }
  EXPECT_GT(interrupted, 12);
  EXPECT_GT(lowest, quiet.top);
  std::printf(
      "SP at PopupsOn %04Xh, pop-up stack top %04Xh, lowest SP until resident %04Xh "
      "without interrupts and %04Xh with (%d runs interrupted): %d bytes to spare, over %llu "
      "instructions\n",
      quiet.atPopupsOn, quiet.top, quiet.lowest, lowest, interrupted, int(lowest) - int(quiet.top),
      static_cast<unsigned long long>(quiet.length));
}

// A hot key taken up while TALLEX is still on its way to the keep call: the pop-up opens on
// top of the unfinished main body, and once it is closed the load completes.
TEST(GoingResident, HotKeyWhileGoingResident) {
  pcsim::Config config;
  config.keyByteGapMs = 0.02;  // the whole hot key within the stretch
  Machine pc(config);
  ASSERT_TRUE(StartAndRunToPopupsOn(pc));
  pc.RunInstructions(40);                                   // PopupsOn has switched pop-ups on
  pc.QueueScanCodes({0x38, 0x2A, 0x26, 0xA6, 0xAA, 0xB8});  // Alt, Left Shift, L
  // The stretch to the keep call is shorter than a timer period, so where the timer's next
  // interrupt falls depends on how long start-up took: one is raised once the request waits
  // and the keystroke's interrupt has ended.
  const uint16_t state = LinkMap("TALLEX").Require("ManagerState");
  auto manager = [&](uint16_t field) { return pc.ReadWord(pc.CurrentPsp(), uint16_t(state + field)); };
  auto pending = [&] { return manager(MANAGER_PENDING_TICKS) != 0 && manager(MANAGER_BUSY_FLAGS) == 0; };
  ASSERT_TRUE(pc.RunUntil([&] { return pending() || !pc.ProgramRunning(); }, 2000, 0.002));
  ASSERT_TRUE(pc.ProgramRunning()) << "the hot key should have been taken before the keep call";
  pc.RaiseIrq(0);
  auto open = [&] { return pc.ScreenText(0).find(" TALLEX: Quick String") != std::string::npos; };
  ASSERT_TRUE(pc.RunUntil([&] { return open() || !pc.ProgramRunning(); }, 2000, 0.02));
  ASSERT_TRUE(open()) << pc.ScreenDump();
  EXPECT_TRUE(pc.ProgramRunning()) << "the pop-up should have opened before the keep call";

  pc.RunFor(50);
  pc.TypeText("abc\r");
  ASSERT_TRUE(pc.RunUntil([&] { return pc.ScreenText(8).find("Do Another?") != std::string::npos; }, 2000));
  pc.TypeText("n");
  pcsim::RunResult r = pc.WaitForExit(3000ms);
  ASSERT_TRUE(r.finished) << pc.ScreenDump() << pc.Fault();
  EXPECT_EQ(r.type, pcsim::ExitType::Resident);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(pc.Fault(), "");

  // Resident, the same hot key opens it again, with the text kept.
  pc.RunFor(100);
  pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
  EXPECT_TRUE(pc.RunUntil(open, 2000)) << pc.ScreenDump();
}

}  // namespace

// The dispatcher on the emulated PC: where and in what context pop-ups run, what the
// interrupted code gets back, critical errors inside a pop-up, and abandoning a pop-up whose
// program ends inside it.
#include <chrono>
#include <gtest/gtest.h>

#include "popup_scenario.h"
#include "programs/popup_program_layouts.h"

using namespace std::chrono_literals;

namespace {
using namespace popup_scenario;

struct DosContext {
  uint16_t psp;
  pcsim::FarPtr dta, v1B, v23, v24;
  bool breakChecking;
  bool operator==(const DosContext&) const = default;
};
DosContext ContextOf(const pcsim::Machine& pc) {
  return DosContext{pc.CurrentPsp(), pc.CurrentDta(), pc.Vector(0x1B),
                    pc.Vector(0x23), pc.Vector(0x24), pc.BreakChecking()};
}

// At the prompt DOS waits for its command line with InDOS at 1: the dispatcher refuses a
// pop-up that uses DOS, the idle hook starts it; one that does not use DOS starts anyway.
TEST(Dispatch, AtThePromptTheIdleHookStartsTheDosPopupInTheProgramsContext) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.AtPrompt());
  DosContext before = ContextOf(pc);
  ASSERT_NE(before.psp, tsr.Psp());

  pc.PressHotKey(AltLeftShift, KeyDosPopup);
  pc.RunFor(50);
  PopupProbe p = tsr.Probe();
  ASSERT_EQ(p.Runs[1], 1);
  EXPECT_EQ(p.InDosAtEntry, 1);
  EXPECT_EQ(p.Psp, tsr.Psp());
  EXPECT_EQ(p.BreakChecking, 0);
  EXPECT_EQ(p.Vector1B >> 16, tsr.Psp());
  EXPECT_EQ(p.Vector23 >> 16, tsr.Psp());
  EXPECT_EQ(p.Vector24 >> 16, tsr.Psp());
  // Whatever the pop-up changed, the interrupted context is back.
  EXPECT_EQ(ContextOf(pc), before);
  EXPECT_TRUE(pc.AtPrompt());

  pc.PressHotKey(AltLeftShift, KeyPlainPopup);
  pc.RunFor(50);
  EXPECT_EQ(tsr.Probe().Runs[2], 1);
  EXPECT_EQ(tsr.Probe().InDosAtEntry, 1);
  EXPECT_EQ(ContextOf(pc), before);
}

// DOS issuing 28h from a console read inside another DOS call (InDOS 2) may not be entered:
// the request waits there, and runs once DOS is back at InDOS 1.
TEST(Dispatch, IdleInterruptAtInDos2LetsTheRequestWait) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.AtPrompt());
  pcsim::FarPtr inDos = pc.InDosAddress();
  pc.WriteByte(inDos.segment, inDos.offset, 2);
  pc.PressHotKey(AltLeftShift, KeyDosPopup);
  pc.RunFor(50);
  EXPECT_EQ(tsr.Probe().Runs[1], 0);
  EXPECT_NE(tsr.State().PendingTicks, 0);
  pc.WriteByte(inDos.segment, inDos.offset, 1);
  pc.RunFor(20);
  EXPECT_EQ(tsr.Probe().Runs[1], 1);
  EXPECT_EQ(tsr.Probe().InDosAtEntry, 1);
}

// Another resident program's device handler issues 28h before its end of interrupt (CALLTSR's
// IRQ 5) while a request waits for DOS: no pop-up starts inside that interrupt, where it would
// hold back IRQ 5 and every line below it. The request waits and runs once DOS is free.
TEST(Dispatch, IdleInterruptFromAnInterruptHandlerStartsNoPopupInsideIt) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_EQ(pc.Run("CALLTSR").type, pcsim::ExitType::Resident);
  std::vector<int> inService;  // master | slave << 8, at each start of a pop-up
  pc.Watch((uint32_t(tsr.Psp()) << 4) + LinkMap("POPTEST").Require("StartPopup"),
           [&] { inService.push_back(pc.InService(0) | pc.InService(1) << 8); });
  Canary canary(pc);
  pcsim::FarPtr inDos = pc.InDosAddress();
  pc.WriteByte(inDos.segment, inDos.offset, 1);  // the timer's chance refuses a DOS pop-up
  pc.PressHotKey(AltLeftShift, KeyDosPopup);
  pc.RunFor(5);
  pc.RaiseIrq(5);
  pc.RunFor(20);
  EXPECT_EQ(tsr.Probe().Runs[1], 0);
  EXPECT_NE(tsr.State().PendingTicks, 0);
  pc.WriteByte(inDos.segment, inDos.offset, 0);
  pc.RunFor(5);
  EXPECT_EQ(tsr.Probe().Runs[1], 1);
  EXPECT_EQ(inService, std::vector<int>{0}) << "interrupts in service where a pop-up started";
  EXPECT_EQ(canary.Stop(), 0);
}

// A 28h handler below ours that issues 28h again from inside itself, while a request waits at
// the prompt: the inner call goes straight on, the pop-up starts once, from the outer call,
// and DOS goes on from where it issued that call.
TEST(Dispatch, IdleInterruptIssuedAgainFromTheHandlerBelowGoesStraightOn) {
  pcsim::Machine pc;
  ASSERT_EQ(pc.Run("HOOKVEC", "8").type, pcsim::ExitType::Resident);
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.AtPrompt());
  pc.PressHotKey(AltLeftShift, KeyDosPopup);  // which only the idle interrupt may start there
  pc.RunFor(50);
  EXPECT_EQ(tsr.Probe().Runs[1], 1);
  ASSERT_EQ(pc.Fault(), "");
  auto r = pc.Run("REGQUERY", "1", 1000ms);
  EXPECT_TRUE(r.finished && r.type == pcsim::ExitType::Normal && r.code == 0) << "no program runs from the prompt";
  EXPECT_EQ(tsr.State().BusyFlags, 0);
}

// Many pop-ups of both kinds over a program that checks its 32-bit registers, segment
// registers, flags and memory after every instruction pair: it notices nothing, and each
// pop-up ran with our segments, ESP's upper half clear and the direction flag clear.
TEST(Dispatch, InterruptedProgramSeesNothingChangedAfterManyPopups) {
  pcsim::Machine pc;
  pcsim::FarPtr v34 = pc.Vector(0x34), v3F = pc.Vector(0x3F);
  uint32_t tsrVector34 = uint32_t(v34.segment) << 16 | v34.offset;
  uint32_t tsrVector3F = uint32_t(v3F.segment) << 16 | v3F.offset;
  Resident tsr = LoadPoptest(pc);
  Canary canary(pc);
  DosContext before = ContextOf(pc);
  for (int i = 0; i < 10; ++i) {
    pc.PressHotKey(AltLeftShift, KeyDosPopup);
    pc.RunFor(7);
    pc.PressHotKey(AltLeftShift, KeyPlainPopup);
    pc.RunFor(3);
  }
  PopupProbe p = tsr.Probe();
  EXPECT_EQ(p.Runs[1], 10);
  EXPECT_EQ(p.Runs[2], 10);
  EXPECT_EQ(p.Ds, tsr.Psp());
  EXPECT_EQ(p.Es, tsr.Psp());
  EXPECT_EQ(p.Ss, tsr.Psp());
  EXPECT_EQ(p.EspHigh, 0);
  EXPECT_EQ(p.Eflags & 0x0400, 0u) << "direction flag";
  EXPECT_NE(p.Eflags & 0x0200, 0u) << "interrupt flag";
  EXPECT_EQ(p.InDosAtEntry, 0);
  // The run-time vectors as the program found them at its start, not the canary's.
  EXPECT_EQ(p.Vector34, tsrVector34);
  EXPECT_EQ(p.Vector3F, tsrVector3F);
  EXPECT_EQ(pc.Vector(0x34), (pcsim::FarPtr{0x3434, canary.Psp()}));
  EXPECT_EQ(pc.Vector(0x3F), (pcsim::FarPtr{0x3F3F, canary.Psp()}));
  EXPECT_EQ(ContextOf(pc), before);
  EXPECT_GT(canary.Passes(), 100u);
  EXPECT_EQ(canary.Stop(), 0);
  EXPECT_EQ(tsr.State().BusyFlags, 0);
}

// The same over a program that keeps calling DOS and the keyboard service, with the hot keys
// arriving at every phase of those calls.
TEST(Dispatch, ProgramCallingDosAndTheKeyboardServiceSeesNothingChanged) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  Canary canary(pc, "b");
  DosContext before = ContextOf(pc);
  for (int i = 0; i < 25; ++i) {
    pc.PressHotKey(AltLeftShift, i % 2 ? KeyPlainPopup : KeyDosPopup);
    pc.RunFor(1 + i % 5);
  }
  pc.RunFor(20);
  PopupProbe p = tsr.Probe();
  EXPECT_EQ(p.Runs[1] + p.Runs[2], 25);
  EXPECT_EQ(ContextOf(pc), before);
  EXPECT_EQ(canary.Stop(), 0);
  EXPECT_EQ(tsr.State().BusyFlags, 0);
  EXPECT_EQ(tsr.State().PendingTicks, 0);
}

TEST(Dispatch, ChangeOfAxInPopupRegistersReachesTheInterruptedCodeButFlagsDoNot) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.Start("WAITAX"));
  pc.RunFor(5);
  pc.PressHotKey(AltLeftShift, KeyAxPopup);
  auto r = pc.WaitForExit(200ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 0x2A) << "0xEE: the flags word written by the pop-up took effect";
  EXPECT_EQ(tsr.Probe().Runs[3], 1);
}

// DOS 3 and later fail the call, DOS 2 (which knows no fail) ignores the error, and the
// pop-up's PopupIoResult holds the critical-error code once.
TEST(Dispatch, CriticalErrorInsideThePopupIsRecordedForPopupIoResult) {
  struct Case {
    uint8_t major, minor;
    pcsim::DriveState drive;
    uint8_t code, answer;
  };
  const Case cases[] = {{3, 30, pcsim::DriveState::NotReady, 0x02, 3},
                        {3, 30, pcsim::DriveState::WriteProtected, 0x0D, 3},
                        {2, 11, pcsim::DriveState::NotReady, 0x02, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor) << " code " << int(c.code));
    pcsim::Config config;
    config.dosMajor = c.major;
    config.dosMinor = c.minor;
    pcsim::Machine pc(config);
    Resident tsr = LoadPoptest(pc);
    pc.SetDriveA(c.drive, 1);
    Canary canary(pc);
    DosContext before = ContextOf(pc);
    pc.PressHotKey(AltLeftShift, KeyFilePopup);
    pc.RunFor(100);
    PopupProbe p = tsr.Probe();
    ASSERT_EQ(p.Runs[4], 1);
    EXPECT_EQ(p.IoResult1 >> 8, c.code);
    EXPECT_EQ(p.IoResult2 >> 8, 0);
    ASSERT_FALSE(pc.CritErrors().empty());
    EXPECT_EQ(pc.CritErrors().back().answer, c.answer);
    EXPECT_EQ(ContextOf(pc), before);
    EXPECT_EQ(pc.CritErr(), 0);
    EXPECT_EQ(tsr.State().CritErrorSeen, 0);
    EXPECT_EQ(canary.Stop(), 0);
  }
}

// DOS lowers InDOS to 0 while a critical-error handler runs and raises its critical-error
// byte instead, which from DOS 3.10 on lies just before InDOS: a hot key pressed while the
// foreground's handler runs starts the pop-up only once DOS is out of the error, not in the
// moment after the handler when DOS, on its own stack, has both bytes 0.
TEST(Dispatch, HotKeyDuringACriticalErrorWaitsUntilDosIsOutOfIt) {
  struct Version {
    uint8_t major, minor;
  };
  for (Version v : {Version{3, 30}, Version{5, 0}, Version{6, 22}}) {
    SCOPED_TRACE(testing::Message() << int(v.major) << "." << int(v.minor));
    pcsim::Config config;
    config.dosMajor = v.major;
    config.dosMinor = v.minor;
    pcsim::Machine pc(config);
    Resident tsr = LoadPoptest(pc);
    std::vector<int> critErrAtStart;
    pc.Watch((uint32_t(tsr.Psp()) << 4) + LinkMap("POPTEST").Require("StartPopup"),
             [&] { critErrAtStart.push_back(pc.CritErr()); });
    pc.SetDriveA(pcsim::DriveState::NotReady, 1);
    ASSERT_TRUE(pc.Start("CRITWAIT"));
    uint16_t psp = pc.CurrentPsp();
    ASSERT_TRUE(pc.RunUntil([&] { return pc.ReadByte(psp, CRITWAIT_IN_HANDLER) == 1; }, 500));
    pc.PressHotKey(AltLeftShift, KeyDosPopup);
    EXPECT_EQ(pc.ReadByte(psp, CRITWAIT_IN_HANDLER), 1) << "the handler ended before the hot key was in";
    auto r = pc.WaitForExit(1000ms);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0);
    pc.RunFor(50);
    EXPECT_EQ(tsr.Probe().Runs[1], 1);
    EXPECT_EQ(critErrAtStart, std::vector<int>{0});
  }
}

// The interpreter's critical-error handler asks at the console and reads the answer through
// DOS, which meanwhile issues 28h with InDOS 1 and the critical-error byte set. A pop-up that
// uses DOS must not start there: its DOS calls would run on the stack where the failed call
// waits for the answer. The request waits; the answer is taken, the program gets its failure,
// and the dialog comes at the prompt (or the request has lapsed).
TEST(Dispatch, HotKeyAtTheInterpretersCriticalErrorPromptWaitsForTheAnswer) {
  pcsim::Config config;
  config.defaultCritAnswer = pcsim::kCritAskUser;
  pcsim::Machine pc(config);
  ASSERT_EQ(pc.Run("TALLEX.COM").type, pcsim::ExitType::Resident);
  pc.SetDriveA(pcsim::DriveState::NotReady);
  ASSERT_TRUE(pc.Start("FLOPOPEN"));
  ASSERT_TRUE(pc.WaitForText("Abort, Retry, Ignore, Fail?", 500ms)) << pc.ScreenDump();
  auto closeDialog = [&] {
    pc.TypeText("\r");
    ASSERT_TRUE(pc.WaitForText("Do Another?", 500ms)) << pc.ScreenDump();
    pc.TypeText("n");
  };

  pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
  bool insideTheError = pc.WaitForText("Enter below the string", 100ms);
  EXPECT_FALSE(insideTheError) << "the dialog opened while DOS waited for the answer";
  if (insideTheError) closeDialog();
  pc.TypeText("f");
  auto r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished) << pc.Fault() << "\n" << pc.ScreenDump();
  EXPECT_EQ(r.code, 0x53) << "fail";
  EXPECT_NE(pc.ScreenDump().find("Abort, Retry, Ignore, Fail?f"), std::string::npos) << pc.ScreenDump();

  if (pc.WaitForText("Enter below the string", 200ms)) closeDialog();
  pc.RunFor(50);
  EXPECT_TRUE(pc.AtPrompt());
  EXPECT_EQ(pc.InDos(), 1);
  EXPECT_EQ(pc.CritErr(), 0);
  EXPECT_EQ(pc.Fault(), "");
}

// A pop-up that ends its own program, on the program's stack or on a stack in another
// segment: the resident copy is removed and the interrupted program carries on unharmed.
TEST(Dispatch, ProgramEndingInsideItsPopupIsRemovedAndTheInterruptedOneCarriesOn) {
  for (uint8_t key : {KeyHaltPopup, KeyForeignHalt}) {
    SCOPED_TRACE(int(key));
    pcsim::Machine pc;
    Resident tsr = LoadPoptest(pc);
    ASSERT_EQ(pc.TimerDivisor(), 1165u) << "the usage monitor's rate";
    Canary canary(pc);
    DosContext before = ContextOf(pc);
    pc.PressHotKey(AltLeftShift, key);
    pc.RunFor(50);
    EXPECT_TRUE(pc.ProgramRunning());
    EXPECT_EQ(pc.Fault(), "");
    EXPECT_EQ(ContextOf(pc), before);
    EXPECT_TRUE(tsr.Vectors().empty());
    EXPECT_FALSE(tsr.OwnsMemory());
    EXPECT_EQ(pc.TimerDivisor(), 65536u) << "the usage monitor's exit procedure ran";
    EXPECT_EQ(canary.Stop(), 0);
    EXPECT_EQ(pc.Run("REGQUERY").code, 1) << "unregistered";
  }
}

}  // namespace

namespace {
using namespace popup_scenario;

// While one pop-up runs, another one's hot key is accepted and that pop-up runs inside it on
// its own stack; the running one's own hot key is swallowed.
TEST(Dispatch, PopupsNestButNeverInsideThemselves) {
  pcsim::Machine pc;
  ASSERT_TRUE(pc.Start("MGRSTART", "nest"));
  uint16_t psp = pc.CurrentPsp();
  pc.RunFor(300);
  pc.PressHotKey(AltLeftShift, 0x11);  // W: keeps running
  pc.RunFor(10);
  pc.PressHotKey(AltLeftShift, 0x11);  // swallowed: W is running
  pc.PressHotKey(AltLeftShift, 0x31);  // N runs inside W
  pc.RunFor(10);
  pc.WriteByte(psp, LinkMap("MGRSTART").Require("Release"), 1);
  pc.RunFor(10);
  pc.WriteByte(psp, LinkMap("MGRSTART").Require("Finish"), 1);
  auto r = pc.WaitForExit(500ms);
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.code, 0x11) << "W once, N once, nothing left running";
  EXPECT_TRUE(pc.BiosKeyBuffer().empty());
}

// Each pop-up sets aside the keys that wait when it starts and puts them back when it ends, in
// front of those typed meanwhile: a pop-up inside another keeps its own record, so the keys
// typed for the program and those typed while the outer one ran come back in their order.
TEST(Dispatch, NestedPopupsEachGiveBackTheKeysThatWaitedBelowThem) {
  pcsim::Machine pc;
  ASSERT_TRUE(pc.Start("MGRSTART", "nest"));
  uint16_t psp = pc.CurrentPsp();
  pc.RunFor(300);
  pc.SendScanCodes(pcsim::ScanCodesForChar('a'));  // for the program, which reads no keys
  pc.PressHotKey(AltLeftShift, 0x11);              // W: keeps running
  pc.RunFor(10);
  EXPECT_TRUE(pc.BiosKeyBuffer().empty()) << "W starts with the program's key set aside";
  pc.SendScanCodes(pcsim::ScanCodesForChar('b'));  // while W runs
  pc.PressHotKey(AltLeftShift, 0x31);              // N runs inside W and ends
  pc.RunFor(10);
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x3062}));
  pc.WriteByte(psp, LinkMap("MGRSTART").Require("Release"), 1);
  pc.RunFor(10);
  EXPECT_EQ(pc.BiosKeyBuffer(), (std::vector<uint16_t>{0x1E61, 0x3062}));
  pc.WriteByte(psp, LinkMap("MGRSTART").Require("Finish"), 1);
  auto r = pc.WaitForExit(500ms);
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.code, 0x11) << "W once, N once, nothing left running";
}
}  // namespace

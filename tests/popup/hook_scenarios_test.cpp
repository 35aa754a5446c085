// The hooks on the emulated PC: which keystrokes file a request, how long a request lives,
// the keyboard service's waiting loop, and transparency towards the callers of the vectors.
#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>

#include "popup_scenario.h"
#include "system_calls.h"
#include "programs/popup_program_layouts.h"

using namespace std::chrono_literals;

namespace {
using namespace popup_scenario;
using pcsim::kAlt;
using pcsim::kCtrl;
using pcsim::kLeftShift;

// Seen in the keyboard intercept, or where the BIOS has none, in the keyboard interrupt.
TEST(HotKey, FiresWithCapsLockAndOnlyForItsExactShiftKeys) {
  for (bool intercept : {true, false}) {
    SCOPED_TRACE(intercept ? "intercept" : "no intercept");
    pcsim::Config config;
    config.keyboardIntercept = intercept;
    pcsim::Machine pc(config);
    Resident tsr = LoadPoptest(pc);
    Canary canary(pc);
    pc.WriteByte(pcsim::kBiosDataSegment, pcsim::bda::kShiftFlags, uint8_t(pc.ShiftFlags() | pcsim::kCapsLock));
    pc.PressHotKey(AltLeftShift, KeyPlainPopup);
    pc.RunFor(20);
    EXPECT_EQ(tsr.Probe().Runs[2], 1);

    pc.PressHotKey(AltLeftShift | kCtrl, KeyPlainPopup);  // one shift key too many
    pc.PressHotKey(kAlt, 0x57);                           // Alt+F11: scan code past 53h
    pc.PressKey(0x2C);                                    // Z, defined with shift mask 0
    pc.RunFor(20);
    EXPECT_EQ(tsr.Probe().Runs[2], 1);
    EXPECT_EQ(tsr.State().PendingTicks, 0);
    EXPECT_EQ(canary.Stop(), 0);
  }
}

// The hook fires up to Del (53h): a pop-up defined there opens; one on a key past it never
// does, and that key reaches the program as an ordinary key.
TEST(HotKey, DelIsTheLastKeyThatFires) {
  for (bool intercept : {true, false}) {
    SCOPED_TRACE(intercept ? "intercept" : "no intercept");
    pcsim::Config config;
    config.keyboardIntercept = intercept;
    pcsim::Machine pc(config);
    ASSERT_TRUE(pc.Start("MGRSTART", "keys"));
    uint16_t psp = pc.CurrentPsp();
    pc.RunFor(20);
    pc.PressHotKey(AltLeftShift, 0x53);
    pc.RunFor(20);
    pc.PressHotKey(AltLeftShift, 0x57);
    auto r = pc.WaitForExit(500ms);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0x10) << "runs of Del times 16 plus runs of F11";
    EXPECT_EQ(pc.ReadWord(psp, LinkMap("MGRSTART").Require("LastKey")), 0x8B00) << "Alt+F11";
  }
}

TEST(HotKey, WithAnExtraShiftKeyReachesTheProgramAsAnOrdinaryKey) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.Start("KEYWAIT"));
  uint16_t psp = pc.CurrentPsp();
  pc.PressHotKey(AltLeftShift | kCtrl, KeyPlainPopup);
  auto r = pc.WaitForExit(500ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(pc.ReadWord(psp, KEYWAIT_KEY) >> 8, KeyPlainPopup);
  EXPECT_EQ(tsr.Probe().Runs[2], 0);
}

// A keyboard intercept below ours that passes every key on by returning the flags it was
// given (carry set: "go on with the key") must get them as the BIOS set them, for every key
// that is not a hot key, with a shift key held or not; the hot key is still ours.
TEST(HotKey, InterceptBelowThatReturnsItsFlagsGetsTheKeysWithTheirCarry) {
  pcsim::Machine pc;
  ASSERT_EQ(pc.Run("HOOKVEC", "F").type, pcsim::ExitType::Resident);
  Resident tsr = LoadPoptest(pc);
  for (const char* text : {"q", "Q"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(pc.Start("KEYWAIT"));
    pc.TypeText(text);
    auto r = pc.WaitForExit(500ms);
    ASSERT_TRUE(r.finished) << "the key never reached the program";
    EXPECT_EQ(r.code, text[0]);
  }
  Canary canary(pc);
  pc.PressHotKey(AltLeftShift, KeyPlainPopup);
  pc.RunFor(20);
  EXPECT_EQ(tsr.Probe().Runs[2], 1);
  EXPECT_EQ(canary.Stop(), 0);
}

// The services of 15h that programs call once resident programs are loaded (system_calls.h),
// each answered through TALLEX's keyboard intercept exactly as the BIOS answers it without
// TALLEX: every register, the flags, and the wait's time. The calls are made again with
// Alt + Left Shift held, where a call with AL = 26h looks like TALLEX's hot key.
TEST(SystemServices, AnswerAsWithoutTallexWithTheHotKeysShiftKeysHeldOrNot) {
  using system_calls::kCalls;
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "Alt + Left Shift held" : "no shift key held");
    std::vector<system_calls::Answer> answers[2];
    for (bool loaded : {false, true}) {
      pcsim::Machine pc;
      const pcsim::RunResult tallex = loaded ? pc.Run("TALLEX") : pcsim::RunResult{};
      if (loaded) {
        ASSERT_EQ(tallex.type, pcsim::ExitType::Resident) << pc.Fault();
      }
      if (held) {
        pc.KeyDown(0x38);
        pc.KeyDown(0x2A);
        pc.RunFor(5);
      }
      const std::string in = system_calls::Input();
      pc.AddFile("CALLS.IN", std::vector<uint8_t>(in.begin(), in.end()));
      auto r = pc.Run("CALL15", "CALLS.OUT", 3000ms);
      ASSERT_TRUE(r.finished && r.code == 0) << "CALL15 did not end: " << pc.Fault() << "\n" << pc.ScreenDumpUtf8();
      const std::vector<uint8_t> out = pc.File("CALLS.OUT");
      answers[loaded] = system_calls::Answers(std::string(out.begin(), out.end()));
      ASSERT_EQ(answers[loaded].size(), kCalls.size());
      if (loaded) {
        EXPECT_EQ(Resident(pc, "TALLEX", tallex.psp).State().PendingTicks, 0) << "a call filed a request";
      }
    }
    for (size_t i = 0; i < kCalls.size(); ++i) {
      SCOPED_TRACE(kCalls[i].Name);
      EXPECT_EQ(system_calls::Shown(answers[1][i], kCalls[i].Buffer),
                system_calls::Shown(answers[0][i], kCalls[i].Buffer));
      EXPECT_NEAR(answers[1][i].Ticks, answers[0][i].Ticks, 1) << "BIOS ticks the call took";
    }
    EXPECT_GE(answers[0][system_calls::kWait].Ticks, system_calls::kWaitTicks);
  }
}

// While a request waits only for DOS (InDOS or, under DOS 3.30, the critical-error byte set,
// nothing guarded busy) it neither runs nor expires, further hot keys are swallowed, and it
// runs at the first timer tick after DOS is free again.
TEST(Request, WaitingForDosStaysPendingAndSwallowsFurtherHotKeys) {
  for (bool critErr : {false, true}) {
    SCOPED_TRACE(critErr ? "critical-error byte" : "InDOS");
    pcsim::Config config;
    config.dosMajor = 3;
    config.dosMinor = 30;
    pcsim::Machine pc(config);
    Resident tsr = LoadPoptest(pc);
    Canary canary(pc);
    pcsim::FarPtr inDos = critErr ? pc.CritErrAddress() : pc.InDosAddress();
    pc.WriteByte(inDos.segment, inDos.offset, 1);
    pc.PressHotKey(AltLeftShift, KeyDosPopup);
    // A tick that meets the keyboard handler busy with the key releases counts down; from then
    // on, some 200 timer interrupts leave the request as it is.
    pc.RunFor(5);
    uint16_t ticks = tsr.State().PendingTicks;
    EXPECT_GT(ticks, MANAGER_DEFAULT_REQUEST_TIMEOUT - 5);
    pc.RunFor(200);
    ManagerCodeState s = tsr.State();
    EXPECT_EQ(s.PendingTicks, ticks);
    EXPECT_EQ(s.RequestedPopup, 1);
    EXPECT_EQ(tsr.Byte("PopupPending", 1), 1);
    EXPECT_EQ(tsr.Probe().Runs[1], 0);

    pc.PressHotKey(AltLeftShift, KeyDosPopup);    // its own request is pending
    pc.PressHotKey(AltLeftShift, KeyPlainPopup);  // another request is pending
    pc.RunFor(20);
    EXPECT_EQ(tsr.Probe().Runs[2], 0);
    EXPECT_TRUE(pc.BiosKeyBuffer().empty());

    pc.WriteByte(inDos.segment, inDos.offset, 0);
    pc.RunFor(5);
    EXPECT_EQ(tsr.Probe().Runs[1], 1);
    EXPECT_EQ(tsr.Byte("PopupPending", 1), 0);
    EXPECT_EQ(tsr.State().PendingTicks, 0);
    EXPECT_EQ(canary.Stop(), 0);
  }
}

// A request lives 36 BIOS ticks of busy time, about two seconds, whatever rate the timer runs
// at: the usage monitor's 1024 Hz (POPTEST) or the PC's own 18.2 Hz (POPSLOW). A disk call
// that stays busy for longer lets it lapse at about two seconds; one that ends sooner lets it
// run after the call.
TEST(Request, BusyDiskBiosLetsItLapseAfterAboutTwoSecondsAtAnyTimerRate) {
  struct Case {
    const char* program;
    double hz;
    double busyMs;
    int runs;
  };
  for (const Case c : {Case{"POPTEST", 1024, 3000, 0}, Case{"POPSLOW", 18.2, 3000, 0}, Case{"POPTEST", 1024, 1500, 1},
                       Case{"POPSLOW", 18.2, 1500, 1}}) {
    SCOPED_TRACE(std::string(c.program) + " busy " + std::to_string(int(c.busyMs)) + " ms");
    pcsim::Machine pc;
    Resident tsr = LoadPoptest(pc, "", c.program);
    EXPECT_NEAR(pc.TimerHz(), c.hz, 1);
    pc.SetDiskBusy(c.busyMs);
    ASSERT_TRUE(pc.Start("DISKCALL", "3"));
    pc.RunFor(5);
    pc.PressHotKey(AltLeftShift, KeyPlainPopup);
    const double pressed = pc.NowMs();
    const bool lapsed = pc.RunUntil([&] { return tsr.State().PendingTicks == 0; }, 2500, 2);
    if (c.runs == 0) {
      ASSERT_TRUE(lapsed);
      EXPECT_NEAR(pc.NowMs() - pressed, 1950, 120);
      EXPECT_EQ(tsr.Byte("PopupPending", 2), 0);
      EXPECT_NE(tsr.State().BusyFlags & 0x0010, 0) << "still in the disk BIOS";
    }
    auto r = pc.WaitForExit(3000ms);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0);
    pc.RunFor(20);
    EXPECT_EQ(tsr.Probe().Runs[2], c.runs);
    EXPECT_EQ(tsr.Byte("PopupPending", 2), 0);
    EXPECT_EQ(tsr.State().BusyFlags, 0);
  }
}

// A foreground inside DOS nearly all the time, its disk busy through most of it, as a copy of
// many small files keeps it: a pop-up that uses DOS gets in only when a tick of the 1024 Hz
// timer lands in one of the short stretches between two DOS calls, which takes far longer
// than 36 of those ticks. Every press still opens, each well within two seconds.
TEST(Request, OpensWhileTheForegroundStaysInDosWithDiskWork) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  ASSERT_TRUE(pc.Start("DOSWORK"));  // each read waits about a millisecond for its drive
  const uint16_t psp = pc.CurrentPsp();
  pc.RunFor(50);
  double longest = 0;
  for (int press = 1; press <= 6; ++press) {
    SCOPED_TRACE(press);
    pc.PressHotKey(AltLeftShift, KeyDosPopup);
    const double pressed = pc.NowMs();
    ASSERT_TRUE(pc.RunUntil([&] { return tsr.State().PendingTicks == 0; }, 3000, 1));
    const double waited = pc.NowMs() - pressed;
    ASSERT_TRUE(pc.RunUntil([&] { return tsr.Byte("PopupPending", 1) == 0; }, 100));
    EXPECT_EQ(tsr.Probe().Runs[1], press) << "lapsed after " << waited << " ms";
    EXPECT_EQ(tsr.Probe().InDosAtEntry, 0);
    longest = std::max(longest, waited);
    pc.RunFor(37 * press % 100);
  }
  EXPECT_LT(longest, 2000);
  EXPECT_GT(longest, 40) << "the foreground left the pop-up no harder a way in than a lifetime of 36 timer ticks";
  pc.WriteByte(psp, CANARY_STOP, 1);
  auto r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 0);
  EXPECT_GT(pc.ReadDword(psp, CANARY_PASSES), 100u);
}

// DOS moves a file's sectors through 13h by the vector, one call apiece, as a real DOS does, so
// the disk hook of TALLEX is busy under a DOS file call. A pop-up that needs no DOS, asked for
// while a long read or write is in the disk BIOS, opens in a gap between two of its sectors,
// inside the same DOS call; one that uses DOS waits until the call is over.
TEST(Request, LongDosFileCallsLetAPopupInOnlyBetweenTheirSectors) {
  {
    pcsim::Machine pc;
    auto r = pc.Run("TALLEX.COM");
    ASSERT_EQ(r.type, pcsim::ExitType::Resident);
    Resident tallex(pc, "TALLEX", r.psp);
    pc.AddFile("C:BIG.DAT", std::vector<uint8_t>(0xC000, 0x5A));
    ASSERT_TRUE(pc.Start("FILEWORK"));
    const uint16_t psp = pc.CurrentPsp();
    const uint64_t diskCalls = pc.DiskCalls();
    EXPECT_TRUE(pc.RunUntil(
        [&] { return pc.ReadByte(psp, FILEWORK_IN_CALL) == 1 && (tallex.State().BusyFlags & 0x0010); }, 500, 0.05));
    EXPECT_EQ(pc.InDos(), 1);
    pc.RunFor(50);
    EXPECT_GT(pc.DiskCalls() - diskCalls, 40u) << "DOS's sectors through 13h";
    pc.WriteByte(psp, FILEWORK_STOP, 1);
    auto end = pc.WaitForExit(1000ms);
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(pc.File("C:COPY.DAT"), pc.File("C:BIG.DAT"));
  }
  struct Case {
    uint8_t key;
    int handle;
    bool insideTheCall;
  };
  for (const Case c : {Case{KeyPlainPopup, 2, true}, Case{KeyDosPopup, 1, false}}) {
    SCOPED_TRACE(c.insideTheCall ? "plain pop-up" : "DOS pop-up");
    pcsim::Machine pc;
    Resident tsr = LoadPoptest(pc);
    pc.AddFile("C:BIG.DAT", std::vector<uint8_t>(0xC000, 0x5A));
    ASSERT_TRUE(pc.Start("FILEWORK"));
    const uint16_t psp = pc.CurrentPsp();
    struct Entry {
      uint8_t inCall, inDos;
      uint32_t calls;
    };
    std::vector<Entry> entries;
    pc.Watch((uint32_t(tsr.Psp()) << 4) + LinkMap("POPTEST").Require("StartPopup"), [&] {
      entries.push_back({pc.ReadByte(psp, FILEWORK_IN_CALL), pc.InDos(), pc.ReadDword(psp, FILEWORK_CALLS)});
    });
    for (int press = 1; press <= 4; ++press) {
      SCOPED_TRACE(press);
      // Early in a call: the hot key comes in with the disk BIOS busy and some 90 sectors to go.
      ASSERT_TRUE(pc.RunUntil([&] { return pc.ReadByte(psp, FILEWORK_IN_CALL) == 0; }, 500, 0.05));
      ASSERT_TRUE(pc.RunUntil(
          [&] { return pc.ReadByte(psp, FILEWORK_IN_CALL) == 1 && (tsr.State().BusyFlags & 0x0010); }, 500, 0.05));
      const uint32_t calls = pc.ReadDword(psp, FILEWORK_CALLS);
      pc.PressHotKey(AltLeftShift, c.key);
      ASSERT_TRUE(pc.RunUntil([&] { return tsr.Probe().Runs[c.handle] == press; }, 1000, 0.05));
      ASSERT_EQ(entries.size(), size_t(press));
      EXPECT_EQ(entries.back().inCall == 1, c.insideTheCall);
      EXPECT_EQ(entries.back().inDos, c.insideTheCall ? 1 : 0);
      EXPECT_EQ(entries.back().calls == calls, c.insideTheCall) << "the call the hot key came in";
      pc.RunFor(13 * press);
    }
    pc.WriteByte(psp, FILEWORK_STOP, 1);
    auto end = pc.WaitForExit(1000ms);
    ASSERT_TRUE(end.finished);
    EXPECT_EQ(end.code, 0);
  }
}

// A disk BIOS that calls its own vector again: the inner call goes straight on, the bit stays
// set until the outer one returns, and the caller gets its result back.
TEST(Request, ReenteredBusyHookPassesTheInnerCallStraightOn) {
  pcsim::Machine pc;
  Resident tsr = LoadPoptest(pc);
  pc.SetDiskBusy(30, true);
  uint64_t calls = pc.DiskCalls();
  ASSERT_TRUE(pc.Start("DISKCALL", "3"));
  pc.RunFor(10);
  EXPECT_EQ(tsr.State().BusyFlags, 0x0010);
  auto r = pc.WaitForExit(1000ms);
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(pc.DiskCalls() - calls, 2u);
  EXPECT_EQ(tsr.State().BusyFlags, 0);
}

// A program waiting for a key, by function 00h or 10h (which become a polling loop with a
// dispatch chance at every poll) or by asking 01h itself until a key waits: the pop-up runs
// and the program still gets its key.
// Under a power-saving keyboard BIOS each poll halts inside the service until the next
// interrupt, so every timer tick finds the keyboard service busy: only a chance the key
// service itself offers at each poll lets the pop-up in before the request lapses.
TEST(KeyService, WaitingProgramLetsThePopupRunAndStillGetsItsKey) {
  for (const char* tail : {"0", "1", "p"}) {
    for (bool idlePolls : {false, true}) {
      SCOPED_TRACE(testing::Message() << tail << (idlePolls ? " halting polls" : ""));
      pcsim::Config config;
      config.idleKeyPolls = idlePolls;
      pcsim::Machine pc(config);
      Resident tsr = LoadPoptest(pc);
      ASSERT_TRUE(pc.Start("KEYWAIT", tail));
      pc.RunFor(5);
      pc.PressHotKey(AltLeftShift, KeyPlainPopup);
      pc.RunFor(100);
      EXPECT_TRUE(pc.ProgramRunning());
      EXPECT_EQ(tsr.Probe().Runs[2], 1) << "request pending for " << tsr.State().PendingTicks << " more ticks";
      pc.TypeText("q");
      auto r = pc.WaitForExit(500ms);
      ASSERT_TRUE(r.finished);
      EXPECT_EQ(r.code, 'q');
    }
  }
}

// The key checks of the waiting loop reach a handler below ours as the caller's own interrupt
// would: with the caller's flags word, interrupt flag set, on the stack.
TEST(KeyService, WaitingLoopHandsTheHandlerBelowTheCallersFlagsWord) {
  pcsim::Machine pc;
  auto below = pc.Run("HOOKVEC", "6");
  ASSERT_EQ(below.type, pcsim::ExitType::Resident);
  LoadPoptest(pc);
  ASSERT_TRUE(pc.Start("KEYWAIT", "0"));
  pc.RunFor(20);
  EXPECT_NE(pc.ReadWord(below.psp, HOOKVEC_CHECK_FLAGS) & 0x0200, 0)
      << std::hex << pc.ReadWord(below.psp, HOOKVEC_CHECK_FLAGS);
  pc.TypeText("q");
  auto r = pc.WaitForExit(500ms);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.code, 'q');
}

// Without an enhanced keyboard, 10h is passed on once, not turned into a loop over 11h that
// such a BIOS does not know: the caller gets whatever that BIOS answers.
TEST(KeyService, EnhancedReadWithoutEnhancedKeyboardIsPassedOnOnce) {
  pcsim::Config config;
  config.enhancedKeyboard = false;
  pcsim::Machine pc(config);
  Resident tsr = LoadPoptest(pc);
  auto direct = pc.Run("KEYWAIT", "1", 200ms);
  ASSERT_TRUE(direct.finished);
  EXPECT_EQ(tsr.State().BusyFlags, 0);
  pcsim::Machine bare(config);
  auto unhooked = bare.Run("KEYWAIT", "1", 200ms);
  ASSERT_TRUE(unhooked.finished);
  EXPECT_EQ(direct.code, unhooked.code);
}

// 25h and 26h return by far return and leave the caller's flags word on the stack; through
// our hooks the caller finds exactly what it finds without them.
TEST(DiskCallers, AbsoluteReadAndWriteLeaveTheFlagsWordAsDosDoes) {
  for (bool loaded : {false, true})
    for (const char* tail : {"5", "6"})
      for (bool ready : {true, false}) {
        SCOPED_TRACE(testing::Message() << tail << (loaded ? " hooked" : "") << (ready ? "" : " not ready"));
        pcsim::Machine pc;
        if (loaded) LoadPoptest(pc);
        pc.SetDriveA(ready ? pcsim::DriveState::Ready : pcsim::DriveState::NotReady);
        auto r = pc.Run("DISKCALL", tail, 2000ms);
        ASSERT_TRUE(r.finished) << pc.Fault();
        EXPECT_EQ(r.code, ready ? 0x16 : 0x17);
      }
}

TEST(Registry, QueryIsAnsweredInBothFormsOnlyOnceRegistered) {
  for (const char* form : {"1", "2"}) {
    SCOPED_TRACE(form);
    pcsim::Machine pc;
    EXPECT_EQ(pc.Run("REGQUERY", form).code, 1);
    LoadPoptest(pc, "other");
    pc.WriteMem((0x40 << 4) + 0xF0, {0, 0, 0, 0});
    auto r = pc.Run("REGQUERY", form);
    EXPECT_EQ(r.code, 0) << "2: BX, CX, DI or ES changed";
    EXPECT_NE(pc.ScreenDump().find("other"), std::string::npos);
  }
}

}  // namespace

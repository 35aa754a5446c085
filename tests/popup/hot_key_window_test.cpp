// The hot key against the timer, instruction by instruction: TALLEX over a program that runs
// outside DOS and the BIOS, so that the timer's dispatch chance opens the dialog, with the hot
// key's last keystroke arriving at every instruction of a stretch before a timer tick. Each
// dialog must take its keys; one started while the keystroke's interrupt is still in service
// at the interrupt controller would hold back every key after it, and each must leave the
// whole machine as it found it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "machine_state.h"
#include "pcsim/machine.h"
#include "tallex_resident.h"
#include "programs/popup_program_layouts.h"

namespace {

constexpr uint8_t kScanAlt = 0x38, kScanLeftShift = 0x2A, kScanL = 0x26;
class HotKeyAgainstTimer {
 public:
  explicit HotKeyAgainstTimer(double keyByteGapMs = 1.0) : pc_(FastWaits(keyByteGapMs)) {
    pc_.OnIrq([this](int irq) {
      if (irq == 0) lastTick_ = pc_.Cycles();
    });
  }

  // Loads TALLEX and starts the canary, which spins on its own registers and memory.
  void Start(const char* program = "CANARY", const char* tail = "") {
    const pcsim::RunResult r = pc_.Run("TALLEX.COM");
    ASSERT_EQ(r.type, pcsim::ExitType::Resident) << pc_.Fault();
    tallex_ = std::make_unique<TallexResident>(pc_, r.psp);
    ASSERT_TRUE(pc_.Start(program, tail));
    scene_ = tallex_->Scene();
    scene_.foregroundPsp = pc_.CurrentPsp();  // it runs on between the hot key's keys
    pc_.RunFor(20);
  }

  // The whole machine before the hot key, and what differs after the dialog.
  void TakeBefore() { before_ = machine_state::TakeAtRest(pc_); }
  std::string Differences() {
    return machine_state::Text(machine_state::Compare(before_, machine_state::TakeLike(pc_, before_), scene_));
  }

  // Holds Alt + Left Shift, then lets the L arrive `lead` instructions before a timer tick.
  void HotKeyBeforeTick(uint64_t lead, bool withRelease = false) {
    pc_.SendScanCodes({kScanAlt, kScanLeftShift});
    pc_.RunTicks(1);
    const uint64_t period = uint64_t(pc_.TimerDivisor()) * pcsim::kInstructionsPerPitClock;
    const uint64_t at = lastTick_ + period - lead;
    ASSERT_GT(at, pc_.Cycles());
    pc_.RunInstructions(at - pc_.Cycles());
    pc_.QueueScanCodes({kScanL});
    released_ = withRelease;
    if (withRelease) pc_.QueueScanCodes({kScanL | 0x80});
  }

  bool DialogOpen() const { return TallexResident::DialogOpenOn(pc_); }
  bool KeysTaken() const { return pc_.KeyboardIdle() && pc_.BiosKeyBuffer().empty(); }

  // The dialog opens, takes the releases of the hot key and a typed character, and closes on
  // Enter and No. False, with what was seen in `why`, where it does not.
  bool FullCycle(std::string& why) {
    if (!pc_.RunUntil([&] { return DialogOpen(); }, 500)) return why = "no dialog", false;
    pc_.QueueScanCodes({kScanLeftShift | 0x80, kScanAlt | 0x80});
    if (!released_) pc_.QueueScanCodes({kScanL | 0x80});
    pc_.TypeText("x");
    if (!pc_.RunUntil([&] { return KeysTaken() && pc_.ScreenText(4).substr(2, 1) == "x"; }, 300))
      return why = "keys not taken", false;
    pc_.PressEnter();
    if (!pc_.RunUntil([&] { return pc_.ScreenText(8).find("Do Another?") != std::string::npos; }, 300))
      return why = "no question", false;
    pc_.TypeText("n");
    if (!pc_.RunUntil([&] { return !DialogOpen(); }, 300)) return why = "not closed", false;
    return true;
  }

  std::string State() const {
    char b[96];
    snprintf(b, sizeof b, "8259 in service %02X, shift flags %02X, keys queued or unread %d", pc_.InService(0),
             pc_.ShiftFlags(), KeysTaken() ? 0 : 1);
    return b;
  }

  pcsim::Machine& Pc() { return pc_; }

 private:
  static pcsim::Config FastWaits(double keyByteGapMs) {
    pcsim::Config c;
    c.keyByteGapMs = keyByteGapMs;
    c.idleKeyPolls = true;  // the dialog's key waits halt instead of spinning
    c.typingWaitMs = 50;
    return c;
  }
  pcsim::Machine pc_;
  std::unique_ptr<TallexResident> tallex_;
  machine_state::Scene scene_;
  machine_state::State before_;
  uint64_t lastTick_ = 0;
  bool released_ = false;
};

// The L's interrupt runs the keyboard hook's hot-key path; a tick that comes before its end of
// interrupt gives the timer hook its dispatch chance inside it. Every lead from 0 to 120
// instructions covers that path whatever its length, and the dialog must work after each.
TEST(HotKeyWindow, EveryHotKeyAgainstTheTimerOpensADialogThatTakesKeys) {
  HotKeyAgainstTimer run;
  run.Start();
  int opened = 0;
  for (uint64_t lead = 0; lead <= 120; ++lead) {
    run.TakeBefore();
    run.HotKeyBeforeTick(lead);
    std::string why;
    ASSERT_TRUE(run.FullCycle(why)) << "hot key " << lead << " instructions before a tick: " << why << "; "
                                    << run.State();
    EXPECT_EQ(run.Differences(), "") << "hot key " << lead << " instructions before a tick";
    ++opened;
  }
  EXPECT_EQ(opened, 121);
  EXPECT_EQ(run.Pc().InService(0), 0);
  EXPECT_EQ(run.Pc().InService(1), 0);
  EXPECT_EQ(run.Pc().ShiftFlags() & 0x0F, 0);
}

// The L's release right behind it (faster than a real keyboard sends, so that it comes while
// the request still waits for the tick): the release goes through the keyboard hook with the
// shift keys still held, and interrupts are enabled there before the hook passes it on to the
// BIOS. A tick in that stretch finds no service busy, but the release's interrupt in service.
TEST(HotKeyWindow, ReleaseWhileTheRequestWaitsStartsNoPopupInsideItsInterrupt) {
  HotKeyAgainstTimer run(0.01);
  run.Start();
  for (uint64_t lead = 0; lead <= 160; ++lead) {
    run.HotKeyBeforeTick(lead, true);
    std::string why;
    ASSERT_TRUE(run.FullCycle(why)) << "hot key " << lead << " instructions before a tick: " << why << "; "
                                    << run.State();
  }
  EXPECT_EQ(run.Pc().InService(0), 0);
}

// A driver that never ends its interrupt leaves it in service for good: IRQ 6 at the master,
// or IRQ 14 at the slave when its handler ends only the master's part. The request waits as
// it would for a busy service and runs out after about two seconds, rather than holding every
// later hot key; once the interrupt has ended, nothing opens by itself, and the next hot key
// opens the dialog.
TEST(HotKeyWindow, AnInterruptThatNeverEndsLetsTheRequestLapse) {
  struct Case {
    const char* tail;
    uint8_t master, slave;
  };
  for (const Case c : {Case{"", 0x40, 0x00}, Case{"S", 0x00, 0x40}}) {
    SCOPED_TRACE(*c.tail ? "IRQ 14" : "IRQ 6");
    HotKeyAgainstTimer run;
    run.Start("STUCKIRQ", c.tail);
    pcsim::Machine& pc = run.Pc();
    const uint16_t psp = pc.CurrentPsp();
    // The look may fall inside a timer interrupt, which nests above the stuck one: it ends
    // within microseconds.
    ASSERT_TRUE(pc.RunUntil([&] { return (pc.InService(0) & 0x01) == 0; }, 1, 0.001));
    ASSERT_EQ(pc.InService(0), c.master);
    ASSERT_EQ(pc.InService(1), c.slave);
    const std::vector<uint8_t> hotKey = {kScanAlt,      kScanLeftShift,        kScanL,
                                         kScanL | 0x80, kScanLeftShift | 0x80, kScanAlt | 0x80};
    pc.SendScanCodes(hotKey);
    pc.RunFor(2200);
    EXPECT_FALSE(run.DialogOpen());
    pc.WriteByte(psp, STUCKIRQ_RELEASE, 1);
    ASSERT_TRUE(pc.RunUntil([&] { return pc.ReadByte(psp, STUCKIRQ_ENDED) == 1; }, 100));
    EXPECT_EQ(pc.InService(0) | pc.InService(1), 0);
    pc.RunFor(200);
    EXPECT_FALSE(run.DialogOpen()) << "the request held while the interrupt was in service did not lapse";
    pc.SendScanCodes(hotKey);
    EXPECT_TRUE(pc.RunUntil([&] { return run.DialogOpen(); }, 500)) << run.State();
  }
}

// A program waits in int 16h, 00h, which the keyboard-service hook turns into polls; a key and
// the hot key's L arrive close together, the L at every instruction of a stretch after the
// key. Where the poll has found the key and the request opens the dialog before the read,
// the dialog takes the key; the program's read must go on polling, so that the next hot key
// opens the dialog at once instead of waiting, with the service busy, for another key.
TEST(HotKeyWindow, APollThatFindsAKeyReadsItBeforeAPopUpCanTakeIt) {
  HotKeyAgainstTimer run;
  pcsim::Machine& pc = run.Pc();
  ASSERT_EQ(pc.Run("TALLEX.COM").type, pcsim::ExitType::Resident) << pc.Fault();
  ASSERT_TRUE(pc.Start("CANARY", "k"));
  pc.RunFor(20);
  const std::vector<uint8_t> hotKey = {kScanAlt,      kScanLeftShift,        kScanL,
                                       kScanL | 0x80, kScanLeftShift | 0x80, kScanAlt | 0x80};
  auto close = [&] {
    pc.PressEnter();
    pc.TypeText("n");
    return pc.RunUntil([&] { return !run.DialogOpen(); }, 300);
  };
  for (uint64_t lead = 0; lead <= 150; ++lead) {
    pc.SendScanCodes({kScanAlt, kScanLeftShift});
    pc.QueueScanCodes({0x2C});
    pc.RunInstructions(lead);
    pc.KeyByteNow(kScanL);
    pc.QueueScanCodes({kScanL | 0x80, kScanLeftShift | 0x80, kScanAlt | 0x80});
    pc.RunFor(20);
    if (run.DialogOpen()) {
      ASSERT_TRUE(close()) << "lead " << lead;
    }
    pc.SendScanCodes(hotKey);
    ASSERT_TRUE(pc.RunUntil([&] { return run.DialogOpen(); }, 100))
        << "the hot key after a key and the L " << lead << " instructions apart opened no dialog; " << run.State();
    ASSERT_TRUE(close()) << "lead " << lead;
  }
  EXPECT_TRUE(pc.ProgramRunning());
}

}  // namespace

// DOS as programs see it: the version and where InDOS and the critical-error byte lie, the
// critical error on drive A: through interrupt 24h, memory blocks, PSP, DTA and Ctrl-Break
// state, and InDOS while DOS waits for the keyboard.
#include <chrono>
#include <gtest/gtest.h>

#include <set>

#include "dos/program_layouts.h"
#include "pcsim/machine.h"
#include "test_support.h"

using namespace std::chrono_literals;

namespace {

using pcsim::Config;
using pcsim::DriveState;
using pcsim::ExitType;
using pcsim::Machine;
using pcsim_test::CallInt;
using pcsim_test::IntRegs;

struct LayoutCase {
  uint8_t major, minor;
  int inDos;  // -1: the version's usual place
  uint16_t wantInDos, wantCritErr;
};

// 2.x keeps the critical-error byte just after InDOS; 3.00 at InDOS - 01AAh unless InDOS is at
// 019Ch; 3.10 and later just before InDOS.
TEST(DosVersion, VersionAndFlagLayout) {
  const LayoutCase cases[] = {
      {2, 11, -1, 0x321, 0x322}, {3, 0, -1, 0x19C, 0x19B}, {3, 0, 0x2AB, 0x2AB, 0x101},
      {3, 30, -1, 0x321, 0x320}, {5, 0, -1, 0x321, 0x320}, {10, 0, -1, 0x321, 0x320},
  };
  for (const LayoutCase& c : cases) {
    Config cfg;
    cfg.dosMajor = c.major;
    cfg.dosMinor = c.minor;
    cfg.inDosOffset = c.inDos;
    Machine pc(cfg);
    IntRegs in;
    in.ax = 0x3000;
    IntRegs v = CallInt(pc, 0x21, in);
    EXPECT_EQ(v.ax, (c.minor << 8) | c.major);
    in.ax = 0x3400;
    IntRegs a = CallInt(pc, 0x21, in);
    EXPECT_EQ(a.es, pcsim::kDosDataSegment);
    EXPECT_EQ(a.bx, c.wantInDos) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(pc.CritErrAddress().offset, c.wantCritErr) << int(c.major) << "." << int(c.minor);
  }
}

struct CritRun {
  pcsim::RunResult result;
  bool carry;
  uint16_t ax;
  uint8_t ah, al, calls, inDos;
  uint16_t di;
};

CritRun RunCrit(Machine& pc, uint8_t answer, uint8_t function = 0x3D, uint8_t handlersCall = 0) {
  EXPECT_TRUE(pc.Start("PC_crit"));
  uint16_t psp = pc.CurrentPsp();
  pc.WriteByte(psp, CRIT_ANSWER, answer);
  pc.WriteByte(psp, CRIT_FUNCTION, function);
  pc.WriteByte(psp, CRIT_INNER_CALL, handlersCall);
  CritRun r;
  r.result = pc.WaitForExit(2000ms);
  r.carry = pc.ReadByte(psp, CRIT_RESULT_CF);
  r.ax = pc.ReadWord(psp, CRIT_RESULT_AX);
  r.ah = pc.ReadByte(psp, CRIT_SEEN_AH);
  r.al = pc.ReadByte(psp, CRIT_SEEN_AL);
  r.di = pc.ReadWord(psp, CRIT_SEEN_DI);
  r.inDos = pc.ReadByte(psp, CRIT_SEEN_INDOS);
  r.calls = pc.ReadByte(psp, CRIT_CALLS);
  return r;
}

// A: not ready: the handler gets AH = allowed answers (fail, retry, ignore) + directory area,
// AL = drive 0, DI = 2, with InDOS lowered and the critical-error byte set; a fail comes back
// to the caller as CF set with error 53h.
TEST(CriticalError, NotReadyReachesTheHandlerAndFailReturnsToTheCaller) {
  Machine pc;
  pc.SetDriveA(DriveState::NotReady);
  CritRun r = RunCrit(pc, 3);
  ASSERT_TRUE(r.result.finished) << pc.Fault();
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.ah, 0x3C);
  EXPECT_EQ(r.al, 0);
  EXPECT_EQ(r.di & 0xFF, 2);
  EXPECT_EQ(r.inDos, 0);
  ASSERT_EQ(pc.CritErrors().size(), 1u);
  EXPECT_EQ(pc.CritErrors()[0].critErr, 1);
  EXPECT_EQ(pc.CritErrors()[0].inDos, 0);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, 0x53);
  EXPECT_EQ(pc.InDos(), 1) << "back at the prompt, InDOS 1 again";
  EXPECT_EQ(pc.CritErr(), 0);
}

// Each answer the handler gives, and what becomes of the failed call. DOS 2.x offers no fail:
// AH has no allowed-answer bits there and a fail answer aborts.
TEST(CriticalError, EachAnswerAndWhatTheCallThenDoes) {
  struct Case {
    const char* what;
    uint8_t dosMajor, dosMinor;
    DriveState drive;
    int times;  // calls that find the drive so, -1 every one
    uint8_t answer, function;
    int ah, di;     // what the handler gets, -1 not looked at
    ExitType exit;  // Normal where the program goes on
    bool carry;
    int ax;  // the call's result, -1 not looked at
  };
  const Case cases[] = {
      {"retry: the retried open finds no file", 5, 0, DriveState::NotReady, 1, 1, 0x3D, -1, -1, ExitType::Normal, true,
       2},
      {"ignore: an open still has no file, drive not ready", 5, 0, DriveState::NotReady, -1, 0, 0x3D, -1, -1,
       ExitType::Normal, true, 0x15},
      {"abort ends the program", 5, 0, DriveState::NotReady, -1, 2, 0x3D, -1, -1, ExitType::CriticalError, false, -1},
      {"write-protected create: write, directory area, fail/retry/ignore", 5, 0, DriveState::WriteProtected, -1, 3,
       0x3C, 0x3D, 0, ExitType::Normal, true, -1},
      {"DOS 2.11: no fail offered, and fail aborts", 2, 11, DriveState::NotReady, -1, 3, 0x3D, 0x04, -1,
       ExitType::CriticalError, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config cfg;
    cfg.dosMajor = c.dosMajor;
    cfg.dosMinor = c.dosMinor;
    Machine pc(cfg);
    pc.SetDriveA(c.drive, c.times);
    CritRun r = RunCrit(pc, c.answer, c.function);
    EXPECT_EQ(r.calls, 1);
    if (c.ah >= 0) {
      EXPECT_EQ(r.ah, c.ah);
    }
    if (c.di >= 0) {
      EXPECT_EQ(r.di & 0xFF, c.di);
    }
    if (c.exit == ExitType::CriticalError) {
      EXPECT_EQ(r.result.type, ExitType::CriticalError);
    } else {
      EXPECT_EQ(r.carry, c.carry);
      if (c.ax >= 0) {
        EXPECT_EQ(r.ax, c.ax);
      }
    }
    ASSERT_EQ(pc.CritErrors().size(), 1u);
    EXPECT_EQ(pc.CritErrors()[0].critErr, 1);
  }
}

// A handler may call the console functions, which DOS then runs on a stack of their own, and
// those DOS serves on the caller's stack. Any other call runs on the disk stack, where the
// failed call waits for the answer: DOS is lost when that call goes on.
TEST(CriticalError, HandlerThatMakesADiskCallLosesDos) {
  struct Case {
    uint8_t major, function;
    bool lost;
  };
  const Case cases[] = {{5, 0x0B, false}, {5, 0x30, false}, {5, 0x51, false},
                        {5, 0x19, true},  {5, 0x35, true},  {2, 0x19, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "DOS " << int(c.major) << ", handler calls " << std::hex << int(c.function));
    Config cfg;
    cfg.dosMajor = c.major;
    Machine pc(cfg);
    pc.SetDriveA(DriveState::NotReady);
    CritRun r = RunCrit(pc, 2, 0x3D, c.function);
    EXPECT_EQ(r.result.finished, !c.lost);
    EXPECT_EQ(pc.Fault().find("DOS lost: call 3Dh") == 0, c.lost) << pc.Fault();
    if (!c.lost) {
      EXPECT_EQ(r.result.type, ExitType::CriticalError) << "aborted as the handler answered";
    }
  }
}

// The interpreter's own handler asks, as a real one does, and reads the answer through DOS
// console input: InDOS 1 and the critical-error byte set while DOS waits and issues 28h. A key
// it does not offer gets the question again.
TEST(CriticalError, InterpretersHandlerAsksAtTheConsole) {
  Config cfg;
  cfg.defaultCritAnswer = pcsim::kCritAskUser;
  Machine pc(cfg);
  pc.SetDriveA(DriveState::NotReady);
  std::set<std::pair<int, int>> atIdle;
  pc.Watch(pc.RomEntry(0x28).Linear(), [&] { atIdle.insert({pc.InDos(), pc.CritErr()}); });
  ASSERT_TRUE(pc.Start("PC_crit"));
  uint16_t psp = pc.CurrentPsp();
  pc.WriteByte(psp, CRIT_ANSWER, 0xFF);
  ASSERT_TRUE(pc.WaitForText("Abort, Retry, Ignore, Fail?", 500ms)) << pc.ScreenDump();
  pc.RunFor(20);
  EXPECT_EQ(atIdle, (std::set<std::pair<int, int>>{{1, 1}}));
  pc.TypeText("xf");
  ASSERT_TRUE(pc.WaitForExit(500ms).finished) << pc.ScreenDump();
  EXPECT_NE(pc.ScreenDump().find("Not ready reading drive A\n"
                                 "Abort, Retry, Ignore, Fail?x\n"
                                 "Abort, Retry, Ignore, Fail?f\n"),
            std::string::npos)
      << pc.ScreenDump();
  EXPECT_EQ(pc.ReadByte(psp, CRIT_RESULT_CF), 1);
  EXPECT_EQ(pc.ReadWord(psp, CRIT_RESULT_AX), 0x53);
}

TEST(CriticalError, ReadyDriveRaisesNothing) {
  Machine pc;
  pc.AddFile("A:DATA.TXT", {1, 2, 3});
  CritRun r = RunCrit(pc, 3);
  EXPECT_EQ(r.calls, 0);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.ax, 5) << "first free handle";
}

// Closed files give their file table entries back: programs that open and close files more
// often than the table has entries go on getting the same handle.
TEST(Files, ClosedHandlesAreUsedAgain) {
  Machine pc;
  const std::string name = "C:\\T.DAT";
  std::vector<uint8_t> data(name.begin(), name.end());
  data.push_back(0);
  for (int run = 0; run < 35; ++run) {
    std::vector<pcsim_test::IntCall> calls;
    for (int i = 0; i < 8; ++i) {
      calls.push_back({0x21, pcsim_test::Regs(0x3C00, 0, 0, pcsim_test::kIntcallData)});
      calls.push_back({0x21, pcsim_test::Regs(0x3E00, 5)});
    }
    auto out = pcsim_test::CallInts(pc, calls, data);
    ASSERT_EQ(out.size(), calls.size());
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_FALSE(out[i].Carry()) << "run " << run << ", call " << i << ": error " << out[i].ax;
      if (i % 2 == 0) {
        ASSERT_EQ(out[i].ax, 5) << "run " << run << ", call " << i;
      }
    }
  }
}

// Absolute disk read returns by far return with the flags still on the stack; on a drive that
// is not ready it reports AH=80h, AL=02h with CF set.
TEST(AbsoluteDisk, NotReadyDrive) {
  Machine pc;
  pc.SetDriveA(DriveState::NotReady);
  IntRegs in;
  in.ax = 0x0000;
  in.cx = 1;
  in.bx = pcsim_test::kIntcallData;
  IntRegs out = CallInt(pc, 0x25, in);
  EXPECT_TRUE(out.Carry());
  EXPECT_EQ(out.ax, 0x8002);
  Machine ok;
  in.ax = 0x0002;
  out = CallInt(ok, 0x25, in);
  EXPECT_FALSE(out.Carry());
}

// A buffer above the first 64 KB: the sector lands in it, and the memory chain DOS keeps in
// the lowest paragraphs stays whole. A request that would run past the end of memory stops
// the run and names the call.
TEST(AbsoluteDisk, BufferAboveSixtyFourKilobytes) {
  Machine pc;
  uint16_t psp = CallInt(pc, 0x21, pcsim_test::Regs(0x6200)).bx;
  ASSERT_GT(psp, 0x0100);
  const uint32_t buffer = 0x11000;  // DS is the program's segment, BX reaches linear 11000h
  uint16_t bx = uint16_t(buffer - (uint32_t(psp) << 4));
  auto fill = [&](uint16_t) { pc.WriteMem(buffer, std::vector<uint8_t>(512, 0xAA)); };
  std::vector<pcsim_test::IntCall> calls = {{0x25, pcsim_test::Regs(0x0002, bx, 1, 0)}};
  auto out = pcsim_test::CallInts(pc, calls, {}, fill);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].Carry()) << out[0].ax;
  EXPECT_EQ(pc.ReadMem(buffer, 512), std::vector<uint8_t>(512, 0)) << "the sector read";
  auto mcbs = pc.Mcbs();
  ASSERT_FALSE(mcbs.empty()) << "the memory chain";
  EXPECT_EQ(mcbs.back().type, 'Z');
  EXPECT_EQ(pc.Fault(), "");

  Machine big;
  pcsim_test::StartInts(big, {{0x25, pcsim_test::Regs(0x0002, 0, 0x1000, 0)}});
  EXPECT_FALSE(big.WaitForExit(2000ms).finished);
  EXPECT_NE(big.Fault().find("int 25h"), std::string::npos) << big.Fault();
}

// DOS's logical sectors are the BIOS's: what 13h writes on the hard disk, 25h reads on C:;
// what 26h writes on A:, 13h reads from the diskette; a sector past the disk's end is the
// BIOS's "sector not found" (AH 04h, AL 08h).
TEST(AbsoluteDisk, SameSectorsAsTheBios) {
  Machine pc;
  std::vector<uint8_t> pattern(512);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 7 + 3);
  uint16_t psp = 0;
  auto fill = [&](uint16_t p) {
    psp = p;
    pc.WriteMem((uint32_t(p) << 4) + 0x600, pattern);
  };
  auto out = pcsim_test::CallInts(pc,
                                  {{0x13, pcsim_test::Regs(0x0301, 0x0600, 0x0110, 0x0180)},  // LBA 100
                                   {0x25, pcsim_test::Regs(0x0002, 0x0900, 1, 100)},
                                   {0x26, pcsim_test::Regs(0x0000, 0x0600, 1, 5)},
                                   {0x13, pcsim_test::Regs(0x0201, 0x0C00, 0x0006, 0x0000)},  // A: 0/0/6
                                   {0x25, pcsim_test::Regs(0x0002, 0x0F00, 1, 2720)}},
                                  {}, fill);
  ASSERT_EQ(out.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(out[size_t(i)].Carry()) << i;
  EXPECT_EQ(pc.ReadMem((uint32_t(psp) << 4) + 0x900, 512), pattern);
  EXPECT_EQ(pc.ReadMem((uint32_t(psp) << 4) + 0xC00, 512), pattern);
  EXPECT_TRUE(out[4].Carry());
  EXPECT_EQ(out[4].ax, 0x0408);
}

TEST(Memory, ResizeAndAllocateReportSizes) {
  Machine pc;
  IntRegs in;
  in.ax = 0x4800;
  in.bx = 0xFFFF;
  IntRegs out = CallInt(pc, 0x21, in);
  EXPECT_TRUE(out.Carry());
  EXPECT_EQ(out.ax, 8);
  auto mcbs = pc.Mcbs();
  uint16_t largestFree = 0;
  for (const auto& m : mcbs)
    if (m.owner == 0) largestFree = std::max(largestFree, m.size);
  EXPECT_GT(largestFree, 0x8000) << "the program's block was given back";

  in.ax = 0x4A00;
  in.bx = 0x0020;
  in.es = 0;  // its own PSP
  out = CallInt(pc, 0x21, in);
  EXPECT_FALSE(out.Carry());
}

TEST(ProcessState, PspDtaBreakAndReturnCode) {
  Machine pc;
  IntRegs in;
  in.ax = 0x6200;
  uint16_t psp = CallInt(pc, 0x21, in).bx;
  EXPECT_EQ(psp, pc.LastResult().psp);
  in.ax = 0x2F00;
  IntRegs dta = CallInt(pc, 0x21, in);
  EXPECT_EQ(dta.bx, 0x80);
  EXPECT_EQ(dta.es, pc.LastResult().psp);
  in.ax = 0x3301;
  in.dx = 1;
  CallInt(pc, 0x21, in);
  EXPECT_TRUE(pc.BreakChecking());
  in.ax = 0x3300;
  in.dx = 0;
  EXPECT_EQ(CallInt(pc, 0x21, in).dx & 0xFF, 1);
  in.ax = 0x4D00;
  EXPECT_EQ(CallInt(pc, 0x21, in).ax, 0x0000);
  pc.Run("PC_hooks");
  EXPECT_EQ(CallInt(pc, 0x21, in).ax, 0x0300) << "resident, code 0";
}

// 5D06h: the swappable data area holds the critical-error byte, InDOS, the DTA and the PSP;
// what a program writes there (as a resident program swapping it does) is what DOS then uses.
// Versions before 3.10 have no such call.
TEST(ProcessState, SwappableDataAreaIsDosOwnState) {
  Machine pc;
  const pcsim::FarPtr sda = pc.SwappableDataArea();
  EXPECT_EQ(sda, pc.CritErrAddress());
  EXPECT_EQ(sda.offset + 1, pc.InDosAddress().offset);
  const auto out = pcsim_test::CallInts(pc, {{0x21, {.ax = 0x5D06}}, {0x21, {.ax = 0x2F00}}}, {}, [&](uint16_t psp) {
    EXPECT_EQ(pc.ReadWord(sda.segment, uint16_t(sda.offset + 0x10)), psp);
    EXPECT_EQ(pc.ReadDword(sda.segment, uint16_t(sda.offset + 0x0C)), uint32_t(psp) << 16 | 0x80);
    pc.WriteMem(sda.Linear() + 0x0C, {0x00, 0x02});  // the DTA swapped to PSP:0200
  });
  EXPECT_FALSE(out[0].Carry());
  EXPECT_EQ(out[0].si, sda.offset);
  EXPECT_EQ(out[0].cx, 0x18);
  EXPECT_EQ(out[1].bx, 0x200) << "DOS took the DTA from the area";

  Config dos30;
  dos30.dosMajor = 3;
  Machine old(dos30);
  EXPECT_EQ(old.SwappableDataArea(), pcsim::FarPtr{});
  IntRegs in;
  in.ax = 0x5D06;
  EXPECT_TRUE(CallInt(old, 0x21, in).Carry());
}

// 52h: the word before the list of lists is the first MCB, and the chain ends in 'Z'.
TEST(Memory, ListOfListsLeadsToTheChain) {
  Machine pc;
  IntRegs in;
  in.ax = 0x5200;
  IntRegs out = CallInt(pc, 0x21, in);
  uint16_t first = pc.ReadWord(out.es, uint16_t(out.bx - 2));
  EXPECT_EQ(first, pc.Mcbs().front().segment);
  EXPECT_EQ(pc.Mcbs().back().type, 'Z');
}

}  // namespace

namespace {

using pcsim_test::IntCall;
using pcsim_test::Regs;

// Console input waits through the keyboard service with InDOS raised, issuing 28h between
// polls; 0Ah edits with Backspace and ends on Enter.
TEST(Console, ReadsWaitEchoAndEdit) {
  Machine pc;
  uint64_t idles = pc.IntCount(0x28);
  std::vector<uint8_t> buffer{10};
  uint8_t inDosWhileWaiting = 0;
  auto out = pcsim_test::CallInts(
      pc,
      {IntCall{0x21, Regs(0x0100)}, IntCall{0x21, Regs(0x0800)},
       IntCall{0x21, Regs(0x0A00, 0, 0, pcsim_test::kIntcallData)}},
      buffer, [&](uint16_t) {
        pc.RunFor(50);
        inDosWhileWaiting = pc.InDos();
        pc.TypeText("pq");
        pc.QueueScanCodes({0x1E, 0x9E, 0x30, 0xB0, 0x2D, 0xAD, 0x0E, 0x8E, 0x2E, 0xAE, 0x1C, 0x9C});
      });
  EXPECT_EQ(inDosWhileWaiting, 1);
  EXPECT_GT(pc.IntCount(0x28) - idles, 0u);
  EXPECT_EQ(out[0].ax & 0xFF, 'p');
  EXPECT_EQ(out[1].ax & 0xFF, 'q');
  uint16_t psp = pc.LastResult().psp;
  EXPECT_EQ(pc.ReadByte(psp, pcsim_test::kIntcallData + 1), 3);
  EXPECT_EQ(pc.ReadByte(psp, pcsim_test::kIntcallData + 2), 'a');
  EXPECT_EQ(pc.ReadByte(psp, pcsim_test::kIntcallData + 4), 'c');
  EXPECT_EQ(pc.ReadByte(psp, pcsim_test::kIntcallData + 5), 0x0D);
}

TEST(Console, DirectInputWithoutKeySetsZero) {
  Machine pc;
  IntRegs out = CallInt(pc, 0x21, Regs(0x0600, 0, 0, 0x00FF));
  EXPECT_TRUE(out.Zero());
  EXPECT_EQ(out.ax & 0xFF, 0);
}

// Ctrl-C at a console read goes to 23h; the default handler ends the program.
TEST(Console, CtrlCEndsTheProgramThroughInt23) {
  Machine pc;
  pcsim_test::StartInts(pc, {{0x21, pcsim_test::Regs(0x0100)}});
  pc.RunFor(20);
  pc.PressHotKey(pcsim::kCtrl, 0x2E);
  auto r = pc.WaitForExit(500ms);
  EXPECT_EQ(r.type, ExitType::CtrlC);
  EXPECT_NE(pc.ScreenDump().find("^C"), std::string::npos);
}

}  // namespace

namespace {

// A Ctrl-Break waiting in the buffer stops the next console output: DOS prints ^C and goes to
// 23h, whose default ends the program.
TEST(Console, CtrlBreakBeforeOutputEndsTheProgram) {
  Machine pc;
  pcsim_test::StartInts(pc, {{0x21, pcsim_test::Regs(0x0200, 0, 0, 'x')}});
  pc.WriteMem((pcsim::kBiosDataSegment << 4) + pcsim::bda::kKeyHead, {0x1E, 0x00, 0x20, 0x00, 0x00, 0x00});
  auto r = pc.WaitForExit(500ms);
  EXPECT_EQ(r.type, ExitType::CtrlC);
  EXPECT_EQ(pc.ScreenDump().find("x"), std::string::npos);
}

}  // namespace

namespace {

// A resident hook on 16h that gives keys of its own once armed, and counts what goes through
// 29h (pcsim/tests/dos/console.S).
struct ConsoleHooks {
  explicit ConsoleHooks(Machine& pc) : pc(pc) {
    auto r = pc.Run("PC_console");
    EXPECT_EQ(r.type, ExitType::Resident);
    psp = r.psp;
  }
  void Arm(const std::vector<uint16_t>& keys) {
    std::vector<uint8_t> b{1, uint8_t(keys.size()), 0};
    for (uint16_t k : keys) {
      b.push_back(uint8_t(k));
      b.push_back(uint8_t(k >> 8));
    }
    pc.WriteMem((uint32_t(psp) << 4) + CONSOLE_ARMED, b);
  }
  uint16_t KeysLeft() const { return pc.ReadWord(psp, CONSOLE_KEYS_LEFT); }
  uint16_t Written() const { return pc.ReadWord(psp, CONSOLE_WRITTEN); }
  uint8_t HighestInDos() const { return pc.ReadByte(psp, CONSOLE_INDOS_MAX); }
  Machine& pc;
  uint16_t psp = 0;
};

// DOS reaches the keyboard only through 16h, as real kernels do: the keys a program gives
// there are what the status call, direct input, a read and a flush find, and the BIOS buffer
// is never looked at behind its back.
TEST(Console, StatusInputReadAndFlushGoThroughTheKeyboardService) {
  Machine pc;
  ConsoleHooks hooks(pc);
  auto out = pcsim_test::CallInts(
      pc,
      {IntCall{0x21, Regs(0x0B00)}, IntCall{0x21, Regs(0x0600, 0, 0, 0x00FF)}, IntCall{0x21, Regs(0x0800)},
       IntCall{0x21, Regs(0x0C00)}, IntCall{0x21, Regs(0x0B00)}, IntCall{0x21, Regs(0x0600, 0, 0, 0x00FF)}},
      {}, [&](uint16_t) {
        hooks.Arm({0x1E61, 0x3062, 0x2E63, 0x2064});
      });
  EXPECT_EQ(out[0].ax & 0xFF, 0xFF);
  EXPECT_EQ(out[1].ax & 0xFF, 'a');
  EXPECT_FALSE(out[1].Zero());
  EXPECT_EQ(out[2].ax & 0xFF, 'b');
  EXPECT_EQ(out[4].ax & 0xFF, 0x00) << "the flush read c and d";
  EXPECT_TRUE(out[5].Zero());
  EXPECT_EQ(hooks.KeysLeft(), 0);
}

// The Ctrl-C check before console output asks 16h too, and takes the key it finds.
TEST(Console, CtrlCCheckAsksTheKeyboardService) {
  Machine pc;
  ConsoleHooks hooks(pc);
  pcsim_test::StartInts(pc, {{0x21, pcsim_test::Regs(0x0200, 0, 0, 'x')}});
  hooks.Arm({0x2E03});
  auto r = pc.WaitForExit(500ms);
  EXPECT_EQ(r.type, ExitType::CtrlC);
  EXPECT_EQ(hooks.KeysLeft(), 0);
  EXPECT_NE(pc.ScreenDump().find("^C"), std::string::npos);
  EXPECT_EQ(pc.ScreenDump().find("x"), std::string::npos);
}

// Console output leaves DOS through 29h, whose own handler writes by BIOS teletype, with
// InDOS still raised: the five characters of a 09h string are five calls of a 29h hook.
TEST(Console, OutputGoesThroughInt29WhileInDos) {
  Machine pc;
  ConsoleHooks hooks(pc);
  auto written = [&](const std::string& text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    uint16_t before = hooks.Written();
    pcsim_test::CallInts(pc, {IntCall{0x21, Regs(0x0900, 0, 0, pcsim_test::kIntcallData)}}, data);
    return hooks.Written() - before;
  };
  uint64_t teletypes = pc.IntCount(0x10);
  EXPECT_EQ(written("hello\r\n$") - written("\r\n$"), 5);
  EXPECT_EQ(hooks.HighestInDos(), 1);
  EXPECT_GT(pc.IntCount(0x10) - teletypes, 5u);
  EXPECT_NE(pc.ScreenDump().find("hello"), std::string::npos);
}

// Reading the console through handle 0 edits a line as 0Ah does, from the keys 16h gives, and
// hands it over with CR LF; what the read did not ask for comes with the next one at once.
TEST(Console, HandleReadTakesALineThroughTheKeyboardService) {
  Machine pc;
  ConsoleHooks hooks(pc);
  auto out = pcsim_test::CallInts(pc,
                                  {IntCall{0x21, Regs(0x3F00, 0, 3, pcsim_test::kIntcallData)},
                                   IntCall{0x21, Regs(0x3F00, 0, 10, pcsim_test::kIntcallData + 3)}},
                                  {}, [&](uint16_t) {
                                    hooks.Arm({0x2368, 0x1769, 0x0E08, 0x1769, 0x1C0D});
                                  });
  uint16_t psp = pc.LastResult().psp;
  EXPECT_EQ(out[0].ax, 3);
  EXPECT_FALSE(out[0].Carry());
  EXPECT_EQ(out[1].ax, 1);
  auto data = pc.ReadMem((uint32_t(psp) << 4) + pcsim_test::kIntcallData, 4);
  EXPECT_EQ(std::string(data.begin(), data.end()), "hi\r\n");
  EXPECT_EQ(hooks.KeysLeft(), 0);
  EXPECT_NE(pc.ScreenDump().find("hi"), std::string::npos) << "echoed";
}

}  // namespace

// The manager's start-up on the emulated PC: what it records for each DOS version, which
// vectors it takes, and the keyboard type.
#include <chrono>
#include <gtest/gtest.h>

#include "popup_scenario.h"

using namespace std::chrono_literals;

namespace {
using namespace popup_scenario;

// Each case boots its own machine, loads POPTEST and reads the manager's state straight from the
// resident copy's memory, so nothing carries over from one DOS version to the next.
TEST(ManagerStart, RecordsTheBusyFlagsAndTakesTheVectorsForEachDosVersion) {
  // 15h: pcsim's BIOS calls the keyboard intercept.
  const std::set<int> always = {0x05, 0x08, 0x09, 0x13, 0x15, 0x16, 0x25, 0x26, 0x28};
  // One DOS set-up and what the manager must record under it: inDos goes into the machine's
  // configuration and must come back in InDosPtr, while critErr, dos3 and extra are purely
  // expected results.
  struct Case {
    uint8_t major, minor;
    int inDos;
    bool mouse;
    uint16_t critErr;
    uint8_t dos3;
    std::set<int> extra;
  };
  // In the 2.11 row critErr lies one byte above InDOS (0321h + 1 = 0322h). From 3.0 on it lies one
  // below (019Ch - 1 = 019Bh), except in the second 3.0 row, where InDOS at 02ABh goes with 0101h.
  const Case cases[] = {
      {2, 11, 0x0321, false, 0x0322, 0, {}},
      {3, 0, 0x019C, false, 0x019B, 1, {}},
      {3, 0, 0x02AB, false, 0x0101, 1, {}},
      {3, 30, 0x0321, false, 0x0320, 1, {}},
      {5, 0, 0x0321, false, 0x0320, 1, {}},
      {5, 0, 0x0321, true, 0x0320, 1, {0x33}},
      {10, 0, 0x0321, false, 0x0320, 1, {0x10, 0x14, 0x17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.major) << "." << int(c.minor) << " InDOS at " << std::hex << c.inDos
                                    << (c.mouse ? " mouse" : ""));
    pcsim::Config config;
    config.dosMajor = c.major;
    config.dosMinor = c.minor;
    config.inDosOffset = c.inDos;
    config.mouse = c.mouse;
    // The configuration has to be complete here, since the machine is built from it.
    pcsim::Machine pc(config);
    auto r = pc.Run("POPTEST");
    ASSERT_EQ(r.type, pcsim::ExitType::Resident) << pc.Fault() << pc.ScreenDump();
    Resident tsr(pc, "POPTEST", r.psp);
    ManagerCodeState s = tsr.State();
    EXPECT_EQ(s.InDosPtr.Segment, pcsim::kDosDataSegment);
    EXPECT_EQ(s.InDosPtr.Offset, c.inDos);
    EXPECT_EQ(s.CritErrPtr.Segment, pcsim::kDosDataSegment);
    EXPECT_EQ(s.CritErrPtr.Offset, c.critErr);
    EXPECT_EQ(s.Dos3OrLater, c.dos3);
    std::set<int> expected = always;
    expected.insert(c.extra.begin(), c.extra.end());
    // Comparing whole sets makes a vector taken needlessly fail just as a missing one does.
    EXPECT_EQ(tsr.Vectors(), expected);
    EXPECT_EQ(s.BusyFlags, 0);
    EXPECT_EQ(s.OwnPsp, r.psp);
  }
}

// Where the BIOS calls the keyboard intercept, the hot key is seen there and the keyboard
// interrupt is only tracked; elsewhere the keyboard interrupt's own hook looks at the key.
TEST(ManagerStart, KeyboardHooksFollowTheBiosKeyboardIntercept) {
  for (bool intercept : {false, true}) {
    SCOPED_TRACE(intercept ? "intercept" : "no intercept");
    pcsim::Config config;
    config.keyboardIntercept = intercept;
    pcsim::Machine pc(config);
    auto r = pc.Run("POPTEST");
    ASSERT_EQ(r.type, pcsim::ExitType::Resident) << pc.Fault();
    Resident tsr(pc, "POPTEST", r.psp);
    EXPECT_EQ(tsr.Vectors().count(0x15), intercept ? 1u : 0u);
    // Map symbols are offsets from the program's PSP segment, as Resident uses them too, so a
    // vector's offset can be compared with one directly. The segment is not checked here; for 15h
    // the Vectors() check above covers it.
    EXPECT_EQ(pc.Vector(0x09).offset, LinkMap("POPTEST").Require(intercept ? "KeyPassOn" : "KeyboardHook"));
    if (intercept) {
      EXPECT_EQ(pc.Vector(0x15).offset, LinkMap("POPTEST").Require("KeyInterceptHook"));
    }
  }
}

TEST(ManagerStart, EnhancedKeyboardFollowsTheBiosStatusBit) {
  for (bool enhanced : {false, true}) {
    pcsim::Config config;
    config.enhancedKeyboard = enhanced;
    pcsim::Machine pc(config);
    auto r = pc.Run("POPTEST");
    ASSERT_EQ(r.type, pcsim::ExitType::Resident) << pc.Fault();
    EXPECT_EQ(Resident(pc, "POPTEST", r.psp).State().EnhancedKeyboard, enhanced ? 1 : 0);
  }
}

}  // namespace

namespace {
using namespace popup_scenario;

// Two separate checks: MGRSTART compares the table around its second InstallHooks itself and
// reports through its exit code (2 for a change), while the comparison here spans the whole run,
// including its end.
TEST(ManagerStart, SecondInstallChangesNothing) {
  pcsim::Machine pc;
  auto table = VectorTable(pc);
  auto r = pc.Run("MGRSTART", "again");
  ASSERT_TRUE(r.finished) << pc.Fault();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(VectorTable(pc), table) << "the foreground end gave every vector back";
}

TEST(ManagerStart, RefusedTakeOverPrintsTheMessageAndEndsWithCode1) {
  pcsim::Machine pc;
  auto table = VectorTable(pc);
  auto r = pc.Run("MGRSTART", "fail");
  ASSERT_TRUE(r.finished) << pc.Fault();
  // Code 1 comes from the refusal itself; had InstallHooks returned, the program would have
  // reached its Halt(3).
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(pc.ScreenDump().find("\nUnable to install TSR manager\n"), std::string::npos) << pc.ScreenDump();
  EXPECT_EQ(VectorTable(pc), table);
}

TEST(HotKey, BeforePopupsOnIsSwallowedWithoutARequest) {
  pcsim::Machine pc;
  ASSERT_TRUE(pc.Start("MGRSTART", "off"));
  pc.RunFor(300);  // past the start-ups, waiting for its key
  // Matches the pop-up MGRSTART defines as 0A31h: shift mask 0Ah in the high byte, scan code 31h
  // in the low one.
  pc.PressHotKey(AltLeftShift, 0x31);
  pc.RunFor(20);
  EXPECT_TRUE(pc.BiosKeyBuffer().empty());
  // The PSP must be read while MGRSTART is still waiting in the foreground. Only State() is usable
  // on this object: the name does not begin with POP, so no Probe symbol was looked up.
  EXPECT_EQ(Resident(pc, "MGRSTART", pc.CurrentPsp()).State().PendingTicks, 0) << "a request filed";
  pc.TypeText("q");
  auto r = pc.WaitForExit(500ms);
  ASSERT_TRUE(r.finished) << pc.Fault();
  // MGRSTART returns the high byte of the key word, which is 10h for q; a pop-up that had run
  // would give FFh instead.
  EXPECT_EQ(r.code, 0x10) << "the q, and the pop-up never ran";
}
}  // namespace

namespace {
TEST(ManagerStart, PatchesASidekickItFindsBeneathTheTimerAndLoads) {
  pcsim::Machine pc;
  auto sk = pc.Run("SKPATCH");
  ASSERT_EQ(sk.type, pcsim::ExitType::Resident) << pc.Fault();
  // Checked before TALLEX loads, so that the EBh found afterwards can only stem from a change made
  // since.
  ASSERT_EQ(pc.ReadByte(sk.psp, 0x112), 0x74);
  auto r = pc.Run("TALLEX");
  EXPECT_EQ(r.type, pcsim::ExitType::Resident) << pc.ScreenDump();
  EXPECT_EQ(pc.ReadByte(sk.psp, 0x112), 0xEB);
}
}  // namespace

namespace {
// A timer handler planted in free memory by the test: SideKick's signature in front of its
// entry (or not), a far jump on to the real handler, and after it the pattern the manager
// looks for, followed by the byte it may patch.
TEST(ManagerStart, SidekickPlantedAsTheTimerHandlerIsPatchedOrRefused) {
  // The last two fields are expectations: whether POPTEST stays resident, and what the byte given
  // in after holds once the load has been tried. In the rows that refuse to load it keeps its
  // value.
  struct Case {
    const char* what;
    uint8_t beforeSignature;
    bool pattern;
    uint8_t after;
    bool loads;
    uint8_t patched;
  };
  const Case cases[] = {
      {"far return in front: not SideKick", 0xCB, true, 0x74, true, 0x74},
      {"pattern then 74h", 0x90, true, 0x74, true, 0xEB},
      {"pattern then EBh", 0x90, true, 0xEB, true, 0xEB},
      {"pattern then another byte", 0x90, true, 0x75, false, 0x75},
      {"no pattern", 0x90, false, 0x75, false, 0x75},
  };
  constexpr uint16_t Seg = 0x9000, Entry = 0x0010;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pcsim::Machine pc;
    // Taken before the vector is overwritten below, because the planted jump needs the real
    // handler's address as its target.
    pcsim::FarPtr bios = pc.Vector(0x08);
    static constexpr uint8_t Pattern[5] = {0x1F, 0x8C, 0xCB, 0x3B, 0xC3};
    static constexpr uint8_t NoPattern[5] = {0x90, 0x90, 0x90, 0x90, 0x90};
    const uint8_t* p = c.pattern ? Pattern : NoPattern;
    // Sixteen bytes: one before the signature, four of signature, the five-byte jump at index 5,
    // five of pattern or filler, and the byte under test at index 15. The jump's operand is offset
    // first, then segment, each low byte first.
    const std::vector<uint8_t> code = {c.beforeSignature,
                                       'S',
                                       'K',
                                       'B',
                                       'I',
                                       0xEA,
                                       uint8_t(bios.offset),
                                       uint8_t(bios.offset >> 8),
                                       uint8_t(bios.segment),
                                       uint8_t(bios.segment >> 8),
                                       p[0],
                                       p[1],
                                       p[2],
                                       p[3],
                                       p[4],
                                       c.after};
    // Backing up five bytes puts the jump, not the signature, at the entry: 90000h + 10h - 5 =
    // 9000Bh, and index 5 falls on 90010h.
    const uint32_t at = (uint32_t(Seg) << 4) + Entry - 5;
    pc.WriteMem(at, code);
    // Vector 08h occupies four bytes at linear address 20h, offset before segment.
    pc.WriteMem(0x08 * 4, {uint8_t(Entry), uint8_t(Entry >> 8), uint8_t(Seg), uint8_t(Seg >> 8)});
    auto r = pc.Run("POPTEST");
    ASSERT_TRUE(r.finished) << pc.Fault();
    EXPECT_EQ(r.type == pcsim::ExitType::Resident, c.loads);
    if (!c.loads) {
      // POPTEST gets to its Halt(3) only when StayResident returns, so this code also shows that
      // the start-up itself ran through.
      EXPECT_EQ(r.code, 3) << "StayResident refused";
    }
    // The last planted byte, at 9000Bh + 15 = 9001Ah; it is checked for refused loads as well.
    EXPECT_EQ(pc.ReadMem(at + code.size() - 1, 1)[0], c.patched);
  }
}
}  // namespace

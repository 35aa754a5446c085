// The start-up decisions that need no DOS: where the critical-error flag is for each DOS
// version, and how SideKick's timer handler is recognised and patched.
#include <gtest/gtest.h>
#include <vector>
#include "popup/machine_state.h"
#include "popup/sidekick.h"
#include "platform/host/host_memory.h"
#include "platform/host/fake_machine.h"
#include "runtime/host/fake_exit_chain.h"

TEST(CritErrPtr, FollowsTheDosVersionTable) {
  struct Case {
    uint16_t version, inDos, expected;
    bool nil;
  };
  const Case cases[] = {
      {0x0114, 0x0321, 0, true},        // before 2.00: not determined
      {0x020B, 0x0321, 0x0322, false},  // 2.11: just after InDOS
      {0x0300, 0x019C, 0x019B, false},  // 3.00, InDOS at 019Ch
      {0x0300, 0x02AB, 0x0101, false},  // 3.00, any other InDOS offset: InDOS - 01AAh
      {0x0305, 0x0321, 0x0321, false},  // 3.01..3.09: the InDOS byte itself
      {0x030A, 0x0321, 0x0320, false},  // 3.10 and up: just before
      {0x031E, 0x0321, 0x0320, false},  // 3.30
      {0x0363, 0x0321, 0x0320, false},
      {0x0400, 0x0321, 0x0320, false},  // 4.00 and later: the swappable data area's
                                        // first byte
      {0x0500, 0x0321, 0x0320, false},
      {0x0616, 0x0321, 0x0320, false},
      {0x0A00, 0x0321, 0x0320, false},  // major 10
  };
  for (const Case& c : cases) {
    FarPtr got = CritErrPtrFor(c.version, MakeFar(0x0080, c.inDos));
    if (c.nil) {
      EXPECT_TRUE(IsNil(got)) << std::hex << c.version;
    } else {
      EXPECT_EQ(got.Segment, 0x0080) << std::hex << c.version;
      EXPECT_EQ(got.Offset, c.expected) << std::hex << c.version;
    }
  }
}

namespace {
constexpr uint16_t Seg = 0x9000;
constexpr uint16_t Entry = 0x0100;
const std::vector<uint8_t> Pattern = {0x1F, 0x8C, 0xCB, 0x3B, 0xC3};

class Sidekick : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    fake::ResetMachine();
    fake::ResetExitChain();
  }
  uint8_t& At(int delta) { return *HostAddress(MakeFar(Seg, uint16_t(Entry + delta))); }
  void PlantSignature(uint8_t before = 0x90) {
    At(-5) = before;
    const uint8_t sig[] = {0x53, 0x4B, 0x42, 0x49};
    for (int i = 0; i < 4; ++i) At(-4 + i) = sig[i];
  }
  void PlantPattern(int offset, uint8_t after) {
    for (size_t i = 0; i < Pattern.size(); ++i) At(offset + int(i)) = Pattern[i];
    At(offset + 5) = after;
  }
  bool Run() { return SidekickTestAndPatch(MakeFar(Seg, Entry)); }
};
}  // namespace

TEST_F(Sidekick, NoSignatureIsNoProblemAndNothingIsWritten) {
  PlantPattern(10, 0x74);
  EXPECT_FALSE(Run());
  EXPECT_EQ(At(15), 0x74);
}

TEST_F(Sidekick, FarReturnInFrontOfTheSignatureSkipsTheScan) {
  PlantSignature(0xCB);
  PlantPattern(10, 0x74);
  EXPECT_FALSE(Run());
  EXPECT_EQ(At(15), 0x74);
}

TEST_F(Sidekick, PatchDependsOnTheByteAfterThePattern) {
  struct Case {
    uint8_t after;
    bool problem;
    uint8_t result;
  };
  const Case cases[] = {{0x74, false, 0xEB}, {0xEB, false, 0xEB}, {0x75, true, 0x75}};
  for (const Case& c : cases) {
    SetUp();
    PlantSignature();
    PlantPattern(10, c.after);
    EXPECT_EQ(Run(), c.problem) << std::hex << int(c.after);
    EXPECT_EQ(At(15), c.result);
    EXPECT_TRUE(fake::InterruptsOn);
  }
}

TEST_F(Sidekick, OnlyTheHundredAndOnePositionsFromTheEntryAreSearched) {
  PlantSignature();
  PlantPattern(100, 0x74);  // the last position searched
  EXPECT_FALSE(Run());
  EXPECT_EQ(At(105), 0xEB);

  SetUp();
  PlantSignature();
  PlantPattern(101, 0x74);  // one past it
  EXPECT_TRUE(Run());
  EXPECT_EQ(At(106), 0x74);

  SetUp();
  PlantSignature();
  EXPECT_TRUE(Run());  // signature without any pattern
}

TEST_F(Sidekick, EveryMatchInTheWindowIsPatched) {
  PlantSignature();
  PlantPattern(0, 0x74);
  PlantPattern(40, 0x74);
  EXPECT_FALSE(Run());
  EXPECT_EQ(At(5), 0xEB);
  EXPECT_EQ(At(45), 0xEB);
}

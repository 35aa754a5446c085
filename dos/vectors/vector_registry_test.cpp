/*
 * Checks the vector registry on the host from three sides: the slot table, the fake interrupt
 * table and a log of vector writes. The GetVector and SetVector defined here are the services
 * beneath the registry, so what it writes lands in the log in order. Before a test the fixture
 * gives the 256 vectors distinct values, runs the registry's start-up and empties the log. A test
 * therefore sees its own writes alone, unless it clears the log again to isolate a later step.
 */
#include "vectors/vector_registry.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/host/host_memory.h"
#include "platform/host/fake_machine.h"
#include "runtime/host/fake_exit_chain.h"
#include "runtime/runtime.h"

// The DOS vector services over the fake machine's interrupt table, with every write logged.
namespace {
// Equality covers number and value, so a whole log can be compared with an expected list, order
// included.
struct VectorWrite {
  uint8_t vector;
  FarPtr value;
  bool operator==(const VectorWrite&) const = default;
};
std::vector<VectorWrite> writes;
}  // namespace

FarPtr GetVector(uint8_t v) { return PeekFar(InterruptTableEntry(v)); }
void SetVector(uint8_t v, FarPtr p) {
  writes.push_back({v, p});
  PokeFar(InterruptTableEntry(v), p);
}

namespace {
// A different value for each vector, so one restored to the wrong place shows up: vector 09h holds
// F000:0109.
constexpr FarPtr Original(uint8_t v) { return MakeFar(0xF000, uint16_t(0x100 + v)); }
// The segment differs from Original's, so a handler can't be mistaken for an untouched vector. The
// argument is just a tag.
constexpr FarPtr Ours(uint8_t n) { return MakeFar(0x0BAD, uint16_t(0x200 + n)); }

class VectorRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v) PokeFar(InterruptTableEntry(uint8_t(v)), Original(uint8_t(v)));
    fake::ResetMachine();
    fake::ResetExitChain();
    // Must follow the exit chain reset, since start-up links its exit procedure into that chain.
    VectorRegistryInit();
    writes.clear();
  }
  static FarPtr Vec(uint8_t v) { return GetVector(v); }
};

TEST_F(VectorRegistry, InitClearsEverySlotAndLinksTheExitProcedure) {
  // Dirties a slot first, as clearing an already empty table would prove nothing.
  VectorSlots[7] = VectorSlot{0x16, Ours(1), Ours(2), true};
  FarPtr earlier = MakeFar(0x0100, 0x0042);
  // SetUp has linked the procedure once already; this second start-up has to save the head planted
  // here.
  ExitChainHead = earlier;
  VectorRegistryInit();
  for (const VectorSlot& s : VectorSlots) {
    EXPECT_EQ(s.IntNumber, 0);
    EXPECT_TRUE(IsNil(s.SavedVector) && IsNil(s.Handler));
    EXPECT_FALSE(s.Captured);
  }
  EXPECT_EQ(fake::LinkedExitProc, &VectorRegistryExit);
  EXPECT_NE(ExitChainHead, earlier);

  ASSERT_TRUE(TakeOverVector(0x09, 3, Ours(3)));
  ExitChainHead = NilPtr;  // the run time clears the head before calling the procedure
  VectorRegistryExit();
  EXPECT_EQ(ExitChainHead, earlier);
  EXPECT_EQ(Vec(0x09), Original(0x09));
}

TEST_F(VectorRegistry, TakeOverRecordsTheSlotAndPointsTheVector) {
  ASSERT_TRUE(TakeOverVector(0x08, 2, Ours(8)));
  const VectorSlot& s = VectorSlots[2];
  EXPECT_EQ(s.IntNumber, 0x08);
  EXPECT_EQ(s.SavedVector, Original(0x08));
  EXPECT_EQ(s.Handler, Ours(8));
  EXPECT_TRUE(s.Captured);
  EXPECT_EQ(Vec(0x08), Ours(8));
  EXPECT_EQ(writes, (std::vector<VectorWrite>{{0x08, Ours(8)}}));
}

TEST_F(VectorRegistry, BadHandlesChangeNothing) {
  // The values just below and just above the valid range, and the largest a handle can hold.
  for (uint8_t handle : {0, 21, 255}) {
    EXPECT_FALSE(TakeOverVector(0x13, handle, Ours(1))) << int(handle);
    RestoreVector(handle);
  }
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(Vec(0x13), Original(0x13));
  for (uint8_t handle : {1, 20}) EXPECT_TRUE(TakeOverVector(0x60 + handle, handle, Ours(handle)));
}

TEST_F(VectorRegistry, CapturedHandleCannotBeTakenAgain) {
  ASSERT_TRUE(TakeOverVector(0x16, 7, Ours(1)));
  VectorSlot before = VectorSlots[7];
  writes.clear();
  EXPECT_FALSE(TakeOverVector(0x28, 7, Ours(2)));
  // A byte comparison is sound because the struct is packed and has no padding.
  EXPECT_EQ(memcmp(&before, &VectorSlots[7], sizeof before), 0);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(Vec(0x16), Ours(1));
  EXPECT_EQ(Vec(0x28), Original(0x28));
}

TEST_F(VectorRegistry, RestoreOfAFreeHandleWritesNoVector) {
  RestoreVector(5);
  ASSERT_TRUE(TakeOverVector(0x13, 5, Ours(5)));
  RestoreVector(5);
  writes.clear();
  // The saved vector is nil by now, so a write here would point interrupt 13h at 0000:0000.
  RestoreVector(5);
  EXPECT_TRUE(writes.empty());
}

TEST_F(VectorRegistry, RestorePutsTheSavedValueBackEvenAfterARehook) {
  ASSERT_TRUE(TakeOverVector(0x09, 3, Ours(3)));
  FarPtr later = MakeFar(0x3000, 0x0010);  // another resident program hooked in front of us
  // Goes round the registry, so slot 3 knows nothing of the new owner.
  SetVector(0x09, later);
  RestoreVector(3);
  EXPECT_EQ(Vec(0x09), Original(0x09));
  const VectorSlot& s = VectorSlots[3];
  EXPECT_FALSE(s.Captured);
  EXPECT_TRUE(IsNil(s.SavedVector));
  EXPECT_EQ(s.IntNumber, 0x09);  // kept until the next take-over
  EXPECT_EQ(s.Handler, Ours(3));

  ASSERT_TRUE(TakeOverVector(0x2F, 3, Ours(4)));  // a restored handle is free for any vector
  EXPECT_EQ(VectorSlots[3].SavedVector, Original(0x2F));
}

// Handle 5 saved Ours(3) and handle 3 saved the original. Going down, 5 writes Ours(3) and then 3
// writes the original; going up would leave Ours(3) in the vector.
TEST_F(VectorRegistry, RestoreAllGoesFromHandle20DownSoTheOldestOwnerWins) {
  ASSERT_TRUE(TakeOverVector(0x1C, 3, Ours(3)));
  ASSERT_TRUE(TakeOverVector(0x1C, 5, Ours(5)));
  ASSERT_TRUE(TakeOverVector(0x05, 1, Ours(1)));
  ASSERT_TRUE(TakeOverVector(0x28, 20, Ours(20)));
  writes.clear();
  RestoreAllVectors();
  EXPECT_EQ(writes, (std::vector<VectorWrite>{
                        {0x28, Original(0x28)}, {0x1C, Ours(3)}, {0x1C, Original(0x1C)}, {0x05, Original(0x05)}}));
  EXPECT_EQ(Vec(0x1C), Original(0x1C));
  for (const VectorSlot& s : VectorSlots) EXPECT_FALSE(s.Captured);
}
}  // namespace

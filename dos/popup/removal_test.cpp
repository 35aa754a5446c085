// Removal's decision and its order of undoing, against a fake DOS: which captured vectors
// must still lead to our handlers, and what the exit procedure does on each kind of end.
#include "popup/removal.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios.h"
#include "platform/dos_services.h"
#include "platform/host/host_memory.h"
#include "platform/intcall.h"
#include "popup/popup_table.h"
#include "popup/dispatch.h"
#include "popup/manager_state.h"
#include "popup/module_registry.h"
#include "platform/host/fake_machine.h"
#include "runtime/host/fake_exit_chain.h"
#include "runtime/runtime.h"
#include "vectors/vector_registry.h"

uint16_t PrefixSegment = 0x1000;
namespace {
std::vector<uint16_t> Closed, Freed;
int VectorWrites;
bool Running;
struct Abandoned {};
}  // namespace
ManagerCodeState ManagerState;
// Reads and writes go to the interrupt table in host memory, so what a test plants there is what
// RemoveResident compares with its slots.
FarPtr GetVector(uint8_t v) { return PeekFar(InterruptTableEntry(v)); }
void SetVector(uint8_t v, FarPtr p) {
  ++VectorWrites;
  PokeFar(InterruptTableEntry(v), p);
}
void CloseHandle(uint16_t h) { Closed.push_back(h); }
void FreeMemoryBlock(uint16_t segment) { Freed.push_back(segment); }
void IntCall(uint8_t, const Regs*, Regs*) {}
void CaptureOverlayVector() {}
bool PopupRunning() { return Running; }
// The throw leaves ManagerExit at this very call, which lets a test tell that path from a normal
// return.
void AbandonPopup() { throw Abandoned{}; }

namespace {
constexpr FarPtr Ours(uint16_t offset) { return MakeFar(0x1000, offset); }
constexpr FarPtr Theirs = MakeFar(0x2000, 0x0040);

class Removal : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    for (VectorSlot& s : VectorSlots) s = VectorSlot{};
    Closed.clear();
    Freed.clear();
    Running = false;
    IsResident = true;
    IsRegistered = true;
    ManagerState.PopupsEnabled = 1;
    PokeW(MakeFar(PrefixSegment, 0x2C), 0x0F00);  // environment segment
  }
  void Take(uint8_t handle, uint8_t vector, uint16_t handler) {
    ASSERT_TRUE(TakeOverVector(vector, handle, Ours(handler)));
  }
  void Hook(uint8_t vector) { SetVector(vector, Theirs); }
};

TEST_F(Removal, NotResidentChangesNothing) {
  Take(2, 0x08, 0x200);
  IsResident = false;
  VectorWrites = 0;
  EXPECT_FALSE(RemoveResident());
  EXPECT_EQ(VectorWrites, 0);
  EXPECT_TRUE(Closed.empty());
  EXPECT_EQ(ManagerState.PopupsEnabled, 1);
}

TEST_F(Removal, AVectorTakenOverSinceBlocksItExceptPrintScreen) {
  struct Case {
    uint8_t hooked;
    bool removed;
  };
  for (const Case c : {Case{0x09, false}, Case{0x05, true}, Case{0x00, true}}) {
    SCOPED_TRACE(int(c.hooked));
    SetUp();
    Take(1, 0x05, 0x100);
    Take(2, 0x08, 0x200);
    Take(3, 0x09, 0x300);
    if (c.hooked) Hook(c.hooked);
    VectorWrites = 0;
    EXPECT_EQ(RemoveResident(), c.removed);
    if (!c.removed) {
      EXPECT_EQ(VectorWrites, 0);
      EXPECT_EQ(GetVector(0x09), Theirs);
      EXPECT_EQ(ManagerState.PopupsEnabled, 1);
      EXPECT_TRUE(IsRegistered);
      continue;
    }
    EXPECT_EQ(ManagerState.PopupsEnabled, 0);
    EXPECT_FALSE(HooksInstalled);
    EXPECT_FALSE(IsRegistered);
    EXPECT_EQ(GetVector(0x05), NilPtr) << "print screen gets its old value, whoever holds it";
    std::vector<uint16_t> handles;
    for (uint16_t h = 0; h < 20; ++h) handles.push_back(h);
    EXPECT_EQ(Closed, handles);
    EXPECT_EQ(Freed, (std::vector<uint16_t>{0x0F00, PrefixSegment}));
  }
}

// When two slots hold one vector only the newer one leads to the handler DOS sees.
TEST_F(Removal, OnlyTheHigherHandleOfAVectorHasToMatch) {
  Take(3, 0x1C, 0x300);
  Take(5, 0x1C, 0x500);
  // The scan runs from the highest handle down. Slot 5 matches and marks 0x1C as examined, so slot
  // 3's differing handler 0x300 is passed over.
  EXPECT_TRUE(RemoveResident());

  SetUp();
  Take(3, 0x1C, 0x300);
  Take(5, 0x1C, 0x500);
  // The vector still leads into our segment, but slot 5 is the one compared, and 0x500 against
  // 0x300 refuses removal.
  SetVector(0x1C, Ours(0x300));
  EXPECT_FALSE(RemoveResident());
}

TEST_F(Removal, ExitProcedureAbandonsARunningPopupEvenWhenRemovalIsRefused) {
  Take(3, 0x09, 0x300);
  Hook(0x09);
  Running = true;
  EXPECT_THROW(ManagerExit(), Abandoned);
  EXPECT_FALSE(IsRegistered);
  EXPECT_EQ(ManagerState.PopupsEnabled, 0);
  EXPECT_EQ(GetVector(0x09), Theirs);
}

TEST_F(Removal, ExitProcedureWithoutARunningPopupLetsTheEndGoOn) {
  for (bool resident : {false, true}) {
    SetUp();
    Take(2, 0x08, 0x200);
    IsResident = resident;
    PreviousExitProc = MakeFar(0x1000, 0x1234);
    EXPECT_NO_THROW(ManagerExit());
    EXPECT_EQ(ExitChainHead, PreviousExitProc);
    EXPECT_FALSE(IsRegistered);
    EXPECT_EQ(ManagerState.PopupsEnabled, 0);
    EXPECT_EQ(VectorSlots[2].Captured, !resident) << "removed only when resident";
  }
}
}  // namespace

#include "popup/going_resident.h"
#include "popup/popup_table.h"
#include "popup/manager_state.h"
#include "popup/machine_state.h"

#include <gtest/gtest.h>
#include <string.h>
#include <vector>

#include "platform/dos_services.h"
#include "platform/host/host_memory.h"
#include "runtime/runtime.h"

// What the pop-up table and going resident need of the run time, the manager and DOS.
namespace {
int overlayCaptures;
int savedVectorRestores;
// A snapshot of one keep call. It has to be taken inside the call, because after a refusal the
// free-list pointer and the resident flag are back at their old values.
struct KeepCall {
  uint8_t exitCode;
  uint16_t paragraphs;
  FarPtr freeList;
  bool resident;
  int savedVectorRestores;
  std::vector<uint8_t> list;  // the bytes at the free-list pointer then
};
// Length of the free list a test has set up; zero when the list is empty and there are no bytes to
// compare.
uint16_t listBytesToRecord;
std::vector<KeepCall> keepCalls;
}  // namespace

uint16_t PrefixSegment;
FarPtr HeapOrigin, HeapAllocPtr, FreeListPtr;
ManagerCodeState ManagerState;
void CaptureOverlayVector() { ++overlayCaptures; }
void RestoreSavedVectors() { ++savedVectorRestores; }
// DOS refusing: the state at the moment of the call is what a resident copy would keep.
void KeepResident(uint8_t exitCode, uint16_t paragraphs) {
  const uint8_t* list = HostAddress(FreeListPtr);
  keepCalls.push_back({exitCode, paragraphs, FreeListPtr, IsResident, savedVectorRestores,
                       std::vector<uint8_t>(list, list + listBytesToRecord)});
}

namespace {
void Proc1(FarPtr) {}
void Proc2(FarPtr) {}
// The same conversion DefinePopup applies, so the far addresses compare equal.
FarPtr CodeOf(PopupProc p) { return NearToFar(reinterpret_cast<const void*>(p)); }

class PopupTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHostMemory();
    ClearPopupTable();
    OverlayVectorCaptured = false;
    overlayCaptures = 0;
  }
};

TEST_F(PopupTable, ScanCodeRange) {
  const struct {
    uint8_t scan;
    bool accepted;
  } cases[] = {{0, false}, {1, true}, {83, true}, {84, true}, {134, true}, {135, false}, {255, false}};
  for (const auto& c : cases) {
    ClearPopupTable();
    EXPECT_EQ(DefinePopup(HotKey(0x0A00 | c.scan), Proc1, MakeFar(0x1000, 0x0800), true), c.accepted) << int(c.scan);
    if (c.accepted) {
      EXPECT_EQ(HandleByScan[c.scan], 1);
      EXPECT_EQ(ShiftByScan[c.scan], 0x0A);
    } else {
      EXPECT_TRUE(IsNil(PopupProcs[1]));
      EXPECT_EQ(HandleByScan[0], 0);
    }
  }
}

TEST_F(PopupTable, FillsTheFirstFreeSlot) {
  PopupPending[1] = true;  // stale: a definition starts with no request pending
  ASSERT_TRUE(DefinePopup(0x0A26, Proc1, MakeFar(0x1234, 0x0900), true));
  ASSERT_TRUE(DefinePopup(0x0000 | 0x3B, Proc2, MakeFar(0x1234, 0x0400), false));  // mask 0 is kept
  EXPECT_EQ(PopupProcs[1], CodeOf(Proc1));
  EXPECT_EQ(PopupStacks[1], (MakeFar(0x1234, 0x0900)));
  EXPECT_EQ(PopupPending[1], 0);
  EXPECT_EQ(PopupUsesDos[1], 1);
  EXPECT_EQ(PopupProcs[2], CodeOf(Proc2));
  EXPECT_EQ(PopupUsesDos[2], 0);
  EXPECT_EQ(HandleByScan[0x26], 1);
  EXPECT_EQ(HandleByScan[0x3B], 2);
  EXPECT_EQ(ShiftByScan[0x3B], 0);
}

TEST_F(PopupTable, ATakenScanCodeIsRefusedWhateverTheMask) {
  ASSERT_TRUE(DefinePopup(0x0A26, Proc1, MakeFar(0x1234, 0x0900), true));
  EXPECT_FALSE(DefinePopup(0x0426, Proc2, MakeFar(0x1234, 0x0100), false));
  EXPECT_EQ(ShiftByScan[0x26], 0x0A);
  EXPECT_TRUE(IsNil(PopupProcs[2]));
}

TEST_F(PopupTable, TheNinthDefinitionIsRefused) {
  for (uint8_t i = 1; i <= 8; ++i) ASSERT_TRUE(DefinePopup(HotKey(0x0800 | (0x10 + i)), Proc1, MakeFar(1, i), true));
  for (uint8_t i = 1; i <= 8; ++i) EXPECT_EQ(HandleByScan[0x10 + i], i);
  EXPECT_FALSE(DefinePopup(0x0820, Proc2, MakeFar(1, 9), true));
  EXPECT_EQ(HandleByScan[0x20], 0);
  EXPECT_EQ(ShiftByScan[0x20], 0);
}

TEST_F(PopupTable, PopupsOnCapturesTheOverlayVectorOnce) {
  PopupsOn();
  EXPECT_EQ(ManagerState.PopupsEnabled, 1);
  EXPECT_TRUE(OverlayVectorCaptured);
  PopupsOff();
  EXPECT_EQ(ManagerState.PopupsEnabled, 0);
  PopupsOn();
  EXPECT_EQ(ManagerState.PopupsEnabled, 1);
  EXPECT_EQ(overlayCaptures, 1);
}

// The program's block: PSP at 1000h, HeapAllocPtr in paragraph 1400h, the block ends at 9000h.
class GoingResident : public ::testing::Test {
 protected:
  static constexpr uint16_t Psp = 0x1000, BlockEnd = 0x9000;
  void SetUp() override {
    ResetHostMemory();
    PrefixSegment = Psp;
    // Word 2 of a PSP holds the segment just past the program's block.
    PokeW(MakeFar(Psp, 2), BlockEnd);
    HeapOrigin = MakeFar(0x1300, 0);
    HeapAllocPtr = MakeFar(0x1400, 0x000C);
    // Offset zero marks an empty list. The segment lies 1000h paragraphs (64 KB) below the heap
    // top, so a list reaching up to offset 10000h ends exactly at 9000h:0.
    FreeListPtr = MakeFar(BlockEnd - 0x1000, 0);
    HeapTopAtStart = MakeFar(BlockEnd, 0);
    SidekickProblem = false;
    IsResident = false;
    keepCalls.clear();
    savedVectorRestores = 0;
    listBytesToRecord = 0;
  }
  // 401h: the 400h paragraphs from the PSP up to 1400h, plus the one the allocation pointer is
  // partway into.
  static constexpr uint16_t InUse = 0x1400 - Psp + 1;
};

TEST_F(GoingResident, ParagraphsInUseCountsThroughTheAllocationPointer) {
  EXPECT_EQ(ParagraphsInUse(), 0x401);
  // Even at offset 0 the pointer's own paragraph counts, giving 1 and not 0.
  HeapAllocPtr = MakeFar(Psp, 0);
  EXPECT_EQ(ParagraphsInUse(), 1);
}

TEST_F(GoingResident, SizeRangeChecks) {
  const struct {
    uint16_t size;
    bool asksDos;
  } cases[] = {{0, false},          {InUse - 1, false},     {InUse, true},
               {InUse + 384, true}, {BlockEnd - Psp, true}, {BlockEnd - Psp + 1, false},
               {0xFFFF, false}};
  for (const auto& c : cases) {
    keepCalls.clear();
    savedVectorRestores = 0;
    EXPECT_FALSE(StayResident(c.size, 0));
    ASSERT_EQ(keepCalls.size(), c.asksDos ? 1u : 0u) << c.size;
    EXPECT_EQ(savedVectorRestores, c.asksDos ? 1 : 0) << c.size;
    if (c.asksDos) {
      EXPECT_EQ(keepCalls[0].paragraphs, c.size);
      EXPECT_EQ(keepCalls[0].freeList, MakeFar(uint16_t(Psp + c.size - 0x1000), 0));
    }
    EXPECT_EQ(FreeListPtr, MakeFar(BlockEnd - 0x1000, 0));
    EXPECT_FALSE(IsResident);
  }
}

TEST_F(GoingResident, SidekickProblemRefusesBeforeAnythingChanges) {
  SidekickProblem = true;
  // A size that would otherwise reach DOS, so the refusal can only come from the flag.
  EXPECT_FALSE(StayResident(InUse + 384, 0));
  EXPECT_TRUE(keepCalls.empty());
  EXPECT_EQ(savedVectorRestores, 0);
}

TEST_F(GoingResident, EmptyFreeListMovesTopAndIsPutBackOnRefusal) {
  EXPECT_FALSE(StayResident(InUse + 384, 7));
  ASSERT_EQ(keepCalls.size(), 1u);
  const KeepCall& k = keepCalls[0];
  EXPECT_EQ(k.exitCode, 7);
  EXPECT_EQ(k.freeList, MakeFar(uint16_t(Psp + InUse + 384 - 0x1000), 0));
  // Set before the call, because a successful keep call does not return to set it afterwards.
  EXPECT_TRUE(k.resident);
  EXPECT_EQ(k.savedVectorRestores, 1);  // vectors given back before the keep call
  EXPECT_EQ(FreeListPtr, MakeFar(BlockEnd - 0x1000, 0));
  EXPECT_EQ(HeapAllocPtr, MakeFar(0x1400, 0x000C));
  EXPECT_FALSE(IsResident);
  EXPECT_EQ(savedVectorRestores, 1);  // and not taken again
}

TEST_F(GoingResident, NonEmptyFreeListIsCopiedBelowTheNewEnd) {
  // A 24-byte list just below the top: offset 10000h - 24.
  const uint16_t n = 24;
  listBytesToRecord = n;
  FreeListPtr = MakeFar(BlockEnd - 0x1000, uint16_t(0x10000 - n));
  for (uint16_t i = 0; i < n; ++i) PokeB(FarAdd(FreeListPtr, i), uint8_t(0xA0 + i));
  const struct {
    uint16_t size;
  } cases[] = {{InUse + 384}, {BlockEnd - Psp - 1}};  // far away, and overlapping by 8 bytes
  for (const auto& c : cases) {
    keepCalls.clear();
    FarPtr before = FreeListPtr;
    std::vector<uint8_t> image(HostMemory + LinearOf(before), HostMemory + LinearOf(before) + n);
    EXPECT_FALSE(StayResident(c.size, 0));
    ASSERT_EQ(keepCalls.size(), 1u);
    FarPtr moved = keepCalls[0].freeList;
    EXPECT_EQ(moved, MakeFar(uint16_t(Psp + c.size - 0x1000), uint16_t(0x10000 - n)));
    EXPECT_EQ(LinearOf(moved) + n, uint32_t(Psp + c.size) * 16);
    EXPECT_EQ(keepCalls[0].list, image);
    // After the refusal the pointer and every byte of the old list are as they were.
    EXPECT_EQ(FreeListPtr, before);
    EXPECT_EQ(std::vector<uint8_t>(HostMemory + LinearOf(before), HostMemory + LinearOf(before) + n), image) << c.size;
  }
}
}  // namespace

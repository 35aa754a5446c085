// The heap over the host's stand-in memory: allocation from the bottom, the free list at the
// top growing downward, reuse, merging and the edges of the room between them.
#include <gtest/gtest.h>

#include "platform/host/host_memory.h"
#include "runtime/free_block.h"
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"

namespace {

constexpr uint16_t Origin = 0x2000;
uint32_t Lin(FarPtr p) { return LinearOf(p); }

class Heap : public ::testing::Test {
 protected:
  void Start(uint16_t topSegment) {
    ResetHostMemory();
    InitHeap(Origin, topSegment);
    top_ = uint32_t(topSegment) << 4;
  }
  void SetUp() override { Start(0x3000); }
  FreeBlock Record(int i) {
    FreeBlock b;
    FarRead(&b, MakeFar(FreeListPtr.Segment, uint16_t(FreeListPtr.Offset + 8 * i)), sizeof b);
    return b;
  }
  int Records() { return FreeListPtr.Offset == 0 ? 0 : (0x10000 - FreeListPtr.Offset) / 8; }
  uint32_t top_ = 0;
};

TEST_F(Heap, StartsEmptyWithTheListPointer64KBelowTheTop) {
  EXPECT_EQ(HeapOrigin, (MakeFar(Origin, 0)));
  EXPECT_EQ(HeapAllocPtr, HeapOrigin);
  EXPECT_EQ(FreeListPtr, (MakeFar(0x2000, 0)));
}

TEST_F(Heap, AllocationsRoundUpAndKeepTheEdgeNormalised) {
  struct Case {
    uint16_t bytes;
    uint32_t edgeAfter;
  } cases[] = {{1, 8}, {8, 16}, {9, 32}, {20, 56}, {0, 56}};
  uint32_t expectedBlock = Lin(HeapOrigin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FarPtr block = HeapAlloc(c.bytes);
    if (c.bytes == 0) {
      EXPECT_TRUE(IsNil(block));
    } else {
      EXPECT_EQ(Lin(block), expectedBlock);
      EXPECT_LT(block.Offset, 16);
    }
    EXPECT_EQ(Lin(HeapAllocPtr), Lin(HeapOrigin) + c.edgeAfter);
    EXPECT_LT(HeapAllocPtr.Offset, 16);
    expectedBlock = Lin(HeapAllocPtr);
  }
}

TEST_F(Heap, FreeingTheTopBlockLowersTheEdgeAndAMiddleBlockGoesOnTheList) {
  FarPtr a = HeapAlloc(16), b = HeapAlloc(16), c = HeapAlloc(16);
  HeapFree(c, 16);
  EXPECT_EQ(Lin(HeapAllocPtr), Lin(c));
  EXPECT_EQ(Records(), 0);

  HeapFree(a, 16);
  ASSERT_EQ(Records(), 1);
  EXPECT_EQ(FreeListPtr.Offset, 0xFFF8);
  EXPECT_EQ(Lin(FreeListPtr) + 8, top_);
  EXPECT_EQ(Lin(Record(0).Start), Lin(a));
  EXPECT_EQ(Lin(Record(0).End), Lin(a) + 16);

  // Freeing b joins it with a and with the edge: the heap is empty again.
  HeapFree(b, 16);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(FreeListPtr.Offset, 0);
  EXPECT_EQ(HeapAllocPtr, HeapOrigin);
}

TEST_F(Heap, FreedBlocksAreReusedFirstFitAndSplit) {
  FarPtr a = HeapAlloc(32);
  HeapAlloc(8);
  HeapFree(a, 32);
  FarPtr edge = HeapAllocPtr;

  FarPtr small = HeapAlloc(8);
  EXPECT_EQ(Lin(small), Lin(a));
  ASSERT_EQ(Records(), 1);
  EXPECT_EQ(Lin(Record(0).Start), Lin(a) + 8);

  FarPtr rest = HeapAlloc(24);  // exactly what is left of the freed block
  EXPECT_EQ(Lin(rest), Lin(a) + 8);
  EXPECT_EQ(Records(), 0);
  EXPECT_EQ(HeapAllocPtr, edge);

  FarPtr fresh = HeapAlloc(8);  // nothing free any more: from the edge
  EXPECT_EQ(Lin(fresh), Lin(edge));
}

TEST_F(Heap, SeparateFreeBlocksEachTakeARecordBelowTheLast) {
  FarPtr a = HeapAlloc(8);
  HeapAlloc(8);
  FarPtr c = HeapAlloc(8);
  HeapAlloc(8);
  HeapFree(a, 8);
  HeapFree(c, 8);
  ASSERT_EQ(Records(), 2);
  EXPECT_EQ(FreeListPtr.Offset, 0xFFF0);
  EXPECT_EQ(Lin(Record(0).Start), Lin(c));
  EXPECT_EQ(Lin(Record(1).Start), Lin(a));
}

TEST_F(Heap, TheRoomEndsWhereTheListBegins) {
  Start(Origin + 4);  // 64 bytes
  FarPtr a = HeapAlloc(24);
  FarPtr b = HeapAlloc(40);
  ASSERT_FALSE(IsNil(b));
  EXPECT_EQ(Lin(HeapAllocPtr), top_);
  EXPECT_TRUE(IsNil(HeapAlloc(1)));

  // The list needs room of its own: with none left the freed block is lost, not written over
  // the allocated one.
  uint8_t pattern[40];
  memset(pattern, 0xAB, sizeof pattern);
  FarWrite(b, pattern, sizeof pattern);
  HeapFree(a, 24);
  EXPECT_EQ(Records(), 0);
  uint8_t after[40];
  FarRead(after, b, sizeof after);
  EXPECT_EQ(memcmp(pattern, after, sizeof after), 0);

  // Once both are gone the heap is empty; then a record at the top takes 8 bytes of room.
  HeapFree(b, 40);
  HeapFree(a, 24);
  EXPECT_EQ(HeapAllocPtr, HeapOrigin);
  a = HeapAlloc(24);
  HeapAlloc(8);
  HeapFree(a, 24);
  ASSERT_EQ(Records(), 1);
  EXPECT_TRUE(IsNil(HeapAlloc(25)));         // 32 fits neither the record nor the 24 left
  EXPECT_EQ(Lin(HeapAlloc(24)), Lin(a));     // the record, exactly
  EXPECT_EQ(Lin(HeapAlloc(32)), top_ - 32);  // its room is back
}

}  // namespace

// The heap: blocks are cut from the bottom of the free memory above the stack, and the list
// of freed blocks is kept at the very top of it, growing downward. Both ends are plain far
// pointers, so going resident can cut the heap at a new top by moving the list alone.
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"
#include "runtime/free_block.h"
#include "platform/startup.h"

FarPtr HeapOrigin;
FarPtr HeapAllocPtr;
FarPtr FreeListPtr;

STARTUP_CODE void InitHeap(uint16_t firstHeapSegment, uint16_t topSegment) {
  HeapOrigin = MakeFar(firstHeapSegment, 0);
  HeapAllocPtr = HeapOrigin;
  FreeListPtr = MakeFar(uint16_t(topSegment - 0x1000), 0);
}

namespace {

// Records are reached through linear addresses: FreeListPtr's segment lies 64 KB below the
// top and, for a heap ending below that, is not a usable base by itself.
FarPtr FromLinear(uint32_t linear) { return MakeFar(uint16_t(linear >> 4), uint16_t(linear & 15)); }

uint32_t HeapTopLinear() { return uint32_t(uint16_t(FreeListPtr.Segment + 0x1000)) << 4; }
// The list's bytes run from its offset up to the top, 10000h; an empty list's offset, 0, gives 0.
uint16_t FreeListBytes() { return uint16_t(0 - FreeListPtr.Offset); }
uint16_t FreeRecordCount() { return uint16_t(FreeListBytes() / sizeof(FreeBlock)); }
uint32_t FreeListBase() { return HeapTopLinear() - FreeListBytes(); }
FarPtr RecordAt(uint16_t i) { return FromLinear(FreeListBase() + uint32_t(i) * sizeof(FreeBlock)); }

FreeBlock ReadRecord(uint16_t i) {
  FreeBlock b;
  FarRead(&b, RecordAt(i), sizeof b);
  return b;
}
void WriteRecord(uint16_t i, const FreeBlock& b) { FarWrite(RecordAt(i), &b, sizeof b); }

// The lowest record fills the hole; the list's order carries no meaning.
void RemoveRecord(uint16_t i) {
  if (i != 0) WriteRecord(i, ReadRecord(0));
  FreeListPtr.Offset = uint16_t(FreeListPtr.Offset + sizeof(FreeBlock));
}

uint32_t RoundedSize(uint16_t bytes) { return (uint32_t(bytes) + HeapGranule - 1) & ~uint32_t(HeapGranule - 1); }

}  // namespace

FarPtr HeapAlloc(uint16_t bytes) {
  if (bytes == 0) return NilPtr;
  uint32_t size = RoundedSize(bytes);
  for (uint16_t i = 0, n = FreeRecordCount(); i < n; ++i) {
    FreeBlock b = ReadRecord(i);
    uint32_t start = LinearOf(b.Start), end = LinearOf(b.End);
    if (end - start < size) continue;
    if (end - start == size) {
      RemoveRecord(i);
    } else {
      b.Start = FromLinear(start + size);
      WriteRecord(i, b);
    }
    return FromLinear(start);
  }
  uint32_t alloc = LinearOf(HeapAllocPtr);
  if (FreeListBase() - alloc < size || FreeListBase() < alloc) return NilPtr;
  HeapAllocPtr = FromLinear(alloc + size);
  return FromLinear(alloc);
}

void HeapFree(FarPtr block, uint16_t bytes) {
  if (IsNil(block) || bytes == 0) return;
  uint32_t start = LinearOf(block), end = start + RoundedSize(bytes);
  // Merge with every free neighbour first, so that a block next to the allocation edge
  // gives all the adjoining free space back to it at once.
  for (uint16_t i = 0; i < FreeRecordCount();) {
    FreeBlock b = ReadRecord(i);
    uint32_t bStart = LinearOf(b.Start), bEnd = LinearOf(b.End);
    if (bEnd == start || bStart == end) {
      if (bStart < start) start = bStart;
      if (bEnd > end) end = bEnd;
      RemoveRecord(i);
      i = 0;
    } else {
      ++i;
    }
  }
  if (end == LinearOf(HeapAllocPtr)) {
    HeapAllocPtr = FromLinear(start);
    return;
  }
  // With no room left for one more record the block is lost to the heap rather than
  // written over allocated memory.
  if (FreeListBase() - LinearOf(HeapAllocPtr) < sizeof(FreeBlock)) return;
  FreeListPtr.Offset = uint16_t(FreeListPtr.Offset - sizeof(FreeBlock));
  WriteRecord(0, FreeBlock{FromLinear(start), FromLinear(end)});
}

// One entry of the heap's free list: a freed block from Start up to (not including) End,
// both normalised. StayResident moves these records as raw bytes, so their size is fixed.
#pragma once
#include <stddef.h>
#include "platform/farptr.h"

struct FreeBlock {
  FarPtr Start;
  FarPtr End;
};
static_assert(sizeof(FreeBlock) == 8 && offsetof(FreeBlock, Start) == 0 && offsetof(FreeBlock, End) == 4);

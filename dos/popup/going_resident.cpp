// Shrinking the program to its resident size and asking DOS to keep it.
#include "platform/dos_services.h"
#include "popup/going_resident.h"
#include "popup/popup_table.h"
#include "popup/manager_state.h"
#include "runtime/runtime.h"
#include "platform/startup.h"

namespace {
constexpr uint16_t PrefixBlockEnd = 0x0002;  // PSP word: the segment just past our block
}

STARTUP_CODE uint16_t ParagraphsInUse() { return uint16_t(HeapAllocPtr.Segment - PrefixSegment + 1); }

STARTUP_CODE bool StayResident(uint16_t paragraphs, uint8_t exitCode) {
  if (SidekickProblem) return false;
  uint16_t available = uint16_t(PeekW(MakeFar(PrefixSegment, PrefixBlockEnd)) - PrefixSegment);
  if (ParagraphsInUse() > paragraphs || paragraphs > available) return false;

  // The free list sits just below the top of the heap. Its pointer's segment is the top minus
  // 1000h, so the list's size is the distance to the top as found at start-up; an empty list
  // (offset 0) comes out as exactly 64 KB, which the low 16 bits turn into 0. Under the new
  // top the list keeps its offset, 0 for an empty one.
  uint16_t listBytes = uint16_t(LinearOf(HeapTopAtStart) - LinearOf(FreeListPtr));
  FarPtr keptFreeList = FreeListPtr;
  FarPtr movedFreeList = MakeFar(uint16_t(PrefixSegment + paragraphs - 0x1000), keptFreeList.Offset);
  FarMove(movedFreeList, keptFreeList, listBytes);
  FreeListPtr = movedFreeList;

  IsResident = true;  // before the DOS call, so the resident image holds it
  RestoreSavedVectors();
  KeepResident(exitCode, paragraphs);

  // DOS refused. The move may have overwritten part of the old list where the two areas
  // overlap; moving it back restores every byte of it.
  FarMove(keptFreeList, movedFreeList, listBytes);
  FreeListPtr = keptFreeList;
  IsResident = false;
  return false;
}

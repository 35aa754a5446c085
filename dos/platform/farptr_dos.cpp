// Far memory on the PC: the block copies load DS and ES inside one asm statement and put them
// back before compiled code runs again.
#include "platform/farptr.h"

void FarMove(FarPtr dst, FarPtr src, uint16_t n) {
  if (n == 0) return;
  // Both addresses normalised, from their linear form: offsets 0 to 15.
  const uint32_t from = LinearOf(src), to = LinearOf(dst);
  uint32_t si = from & 15, di = to & 15, count = n;
  // Copy from the top down when the destination overlaps the source from above.
  bool downward = to > from;
  if (downward) {
    si += n - 1u;
    di += n - 1u;
  }
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %3, %%ds\n\t"
      "movw %4, %%es\n\t"
      "testb %5, %5\n\t"
      "jz 1f\n\t"
      "std\n"
      "1:\trep movsb\n\t"
      "cld\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(si), "+D"(di), "+c"(count)
      : "r"(uint16_t(from >> 4)), "r"(uint16_t(to >> 4)), "q"(downward)
      : "memory", "cc");
}

void FarRead(void* dst, FarPtr src, uint16_t n) { FarMove(NearToFar(dst), src, n); }
void FarWrite(FarPtr dst, const void* src, uint16_t n) { FarMove(dst, NearToFar(src), n); }

uint16_t OwnSegment() {
  uint16_t seg;
  asm("movw %%cs, %0" : "=r"(seg));
  return seg;
}

FarPtr NearToFar(const void* p) { return MakeFar(OwnSegment(), uint16_t(uintptr_t(p))); }

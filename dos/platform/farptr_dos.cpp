// Far memory on the PC: FS carries the segment of a single access; the block copies load DS
// and ES inside one asm statement and put them back before compiled code runs again.
#include "platform/farptr.h"

uint8_t PeekB(FarPtr p) {
  uint8_t v;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

uint16_t PeekW(FarPtr p) {
  uint16_t v;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

uint32_t PeekD(FarPtr p) {
  uint32_t v;
  asm volatile("movw %1, %%fs\n\tmovl %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

void PokeB(FarPtr p, uint8_t v) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "q"(v) : "memory");
}

void PokeW(FarPtr p, uint16_t v) {
  asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

void PokeD(FarPtr p, uint32_t v) {
  asm volatile("movw %0, %%fs\n\tmovl %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

void FarMove(FarPtr dst, FarPtr src, uint16_t n) {
  if (n == 0) return;
  src = Normalised(src);
  dst = Normalised(dst);
  uint32_t si = src.Offset, di = dst.Offset, count = n;
  // Copy from the top down when the destination overlaps the source from above.
  bool downward = LinearOf(dst) > LinearOf(src);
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
      : "r"(src.Segment), "r"(dst.Segment), "q"(downward)
      : "memory", "cc");
}

void FarRead(void* dst, FarPtr src, uint16_t n) { FarMove(NearToFar(dst), src, n); }
void FarWrite(FarPtr dst, const void* src, uint16_t n) { FarMove(dst, NearToFar(src), n); }

void FarFill(FarPtr dst, uint8_t value, uint16_t n) {
  uint32_t di = dst.Offset, count = n;
  asm volatile(
      "pushw %%es\n\t"
      "movw %3, %%es\n\t"
      "rep stosb\n\t"
      "popw %%es"
      : "+D"(di), "+c"(count)
      : "a"(value), "r"(dst.Segment)
      : "memory");
}

uint16_t OwnSegment() {
  uint16_t seg;
  asm("movw %%cs, %0" : "=r"(seg));
  return seg;
}

FarPtr NearToFar(const void* p) { return FarPtr{uint16_t(uintptr_t(p)), OwnSegment()}; }

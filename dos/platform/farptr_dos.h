// The single far accesses, inline on DOS: they sit in interrupt-time paths, and a call costs
// more bytes at each use than the access itself. FS carries the segment of the access. An
// offset known when compiling (a field of the BIOS data area, a vector's entry) goes into the
// instruction itself, which costs no register and no address-size prefix.
#pragma once
#include <stdint.h>

[[gnu::always_inline]] inline uint8_t PeekB(FarPtr p) {
  uint8_t v;
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %1, %%fs\n\tmovb %%fs:%c2, %0" : "=q"(v) : "r"(p.Segment), "n"(p.Offset) : "memory");
  else
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

[[gnu::always_inline]] inline uint16_t PeekW(FarPtr p) {
  uint16_t v;
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %1, %%fs\n\tmovw %%fs:%c2, %0" : "=r"(v) : "r"(p.Segment), "n"(p.Offset) : "memory");
  else
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

[[gnu::always_inline]] inline uint32_t PeekD(FarPtr p) {
  uint32_t v;
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %1, %%fs\n\tmovl %%fs:%c2, %0" : "=r"(v) : "r"(p.Segment), "n"(p.Offset) : "memory");
  else
    asm volatile("movw %1, %%fs\n\tmovl %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

[[gnu::always_inline]] inline void PokeB(FarPtr p, uint8_t v) {
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:%c1" : : "r"(p.Segment), "n"(p.Offset), "q"(v) : "memory");
  else
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "q"(v) : "memory");
}

[[gnu::always_inline]] inline void PokeW(FarPtr p, uint16_t v) {
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:%c1" : : "r"(p.Segment), "n"(p.Offset), "r"(v) : "memory");
  else
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

[[gnu::always_inline]] inline void PokeD(FarPtr p, uint32_t v) {
  if (__builtin_constant_p(p.Offset))
    asm volatile("movw %0, %%fs\n\tmovl %2, %%fs:%c1" : : "r"(p.Segment), "n"(p.Offset), "r"(v) : "memory");
  else
    asm volatile("movw %0, %%fs\n\tmovl %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

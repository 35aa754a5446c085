// The single far accesses, inline on DOS: they sit in interrupt-time paths, and a call costs
// more bytes at each use than the access itself. FS carries the segment of the access.
#pragma once
#include <stdint.h>

inline uint8_t PeekB(FarPtr p) {
  uint8_t v;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

inline uint16_t PeekW(FarPtr p) {
  uint16_t v;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

inline uint32_t PeekD(FarPtr p) {
  uint32_t v;
  asm volatile("movw %1, %%fs\n\tmovl %%fs:(%2), %0" : "=r"(v) : "r"(p.Segment), "r"(uint32_t(p.Offset)) : "memory");
  return v;
}

inline void PokeB(FarPtr p, uint8_t v) {
  asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "q"(v) : "memory");
}

inline void PokeW(FarPtr p, uint16_t v) {
  asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

inline void PokeD(FarPtr p, uint32_t v) {
  asm volatile("movw %0, %%fs\n\tmovl %2, %%fs:(%1)" : : "r"(p.Segment), "r"(uint32_t(p.Offset)), "r"(v) : "memory");
}

// Far pointers: the only way compiled code reaches memory outside its own 64 KB segment
// (heap blocks, video memory, the BIOS data area, the interrupt table, other programs).
#pragma once
#include <stdint.h>
#include <stddef.h>

struct FarPtr {
  uint16_t Offset;
  uint16_t Segment;

  // Both words in one 32-bit compare: far pointers travel in one register.
  constexpr bool operator==(const FarPtr& o) const {
    return (uint32_t(Segment) << 16 | Offset) == (uint32_t(o.Segment) << 16 | o.Offset);
  }
};
static_assert(sizeof(FarPtr) == 4 && offsetof(FarPtr, Offset) == 0 && offsetof(FarPtr, Segment) == 2,
              "a far pointer is stored offset word first, then segment word");

inline constexpr FarPtr NilPtr{0, 0};
constexpr FarPtr MakeFar(uint16_t segment, uint16_t offset) { return FarPtr{offset, segment}; }
constexpr uint32_t LinearOf(FarPtr p) { return (uint32_t(p.Segment) << 4) + p.Offset; }
constexpr uint32_t AsDword(FarPtr p) { return (uint32_t(p.Segment) << 16) | p.Offset; }
// One 32-bit test rather than two 16-bit ones, as for ==.
constexpr bool IsNil(FarPtr p) { return AsDword(p) == 0; }
constexpr FarPtr FromDword(uint32_t d) { return FarPtr{uint16_t(d), uint16_t(d >> 16)}; }
// Same address, offset brought into 0..15.
constexpr FarPtr Normalised(FarPtr p) { return FarPtr{uint16_t(p.Offset & 15), uint16_t(p.Segment + (p.Offset >> 4))}; }
constexpr FarPtr FarAdd(FarPtr p, uint16_t bytes) { return FarPtr{uint16_t(p.Offset + bytes), p.Segment}; }

// Accessors. On DOS they load FS for the access and leave DS = ES = SS alone; on the host
// they reach the fake machine's memory (see platform/host/).
#if defined(TALLEX_DOS)
#include "platform/farptr_dos.h"
#else
uint8_t PeekB(FarPtr p);
uint16_t PeekW(FarPtr p);
uint32_t PeekD(FarPtr p);
void PokeB(FarPtr p, uint8_t v);
void PokeW(FarPtr p, uint16_t v);
void PokeD(FarPtr p, uint32_t v);
#endif
// Always inline: a copy out of line would stay resident for the start-up code's calls alone.
[[gnu::always_inline]] inline FarPtr PeekFar(FarPtr p) { return FromDword(PeekD(p)); }
[[gnu::always_inline]] inline void PokeFar(FarPtr p, FarPtr v) { PokeD(p, AsDword(v)); }

void FarRead(void* dst, FarPtr src, uint16_t n);         // far -> near
void FarWrite(FarPtr dst, const void* src, uint16_t n);  // near -> far
void FarMove(FarPtr dst, FarPtr src, uint16_t n);        // far -> far, overlap-safe

// The far address of an object in our own data (DS:offset on DOS).
FarPtr NearToFar(const void* p);
// Our own segment (CS = DS = ES = SS in the tiny model).
uint16_t OwnSegment();

#include "platform/host/host_memory.h"

#include <string.h>
#include <vector>

uint8_t HostMemory[HostMemorySize];

namespace {
// Segments E000h, E010h, ... stand for windows onto host objects: a far pointer with one of
// them reaches window base + offset. Any other segment reaches HostMemory at its linear address.
constexpr uint16_t FirstWindowSegment = 0xE000;
constexpr uint16_t WindowStride = 0x10;
std::vector<const uint8_t*> windows;

const uint8_t* WindowBase(uint16_t segment) {
  if (segment < FirstWindowSegment || (segment - FirstWindowSegment) % WindowStride) return nullptr;
  size_t i = (segment - FirstWindowSegment) / WindowStride;
  return i < windows.size() ? windows[i] : nullptr;
}
}  // namespace

void ResetHostMemory() {
  memset(HostMemory, 0, sizeof HostMemory);
  windows.clear();
}

uint8_t* HostAddress(FarPtr p) {
  if (const uint8_t* base = WindowBase(p.Segment)) return const_cast<uint8_t*>(base) + p.Offset;
  // The mask wraps addresses past 1 MiB: FFFF:0010 is linear 100000h and lands on byte 0.
  return &HostMemory[LinearOf(p) & (HostMemorySize - 1)];
}

FarPtr NearToFar(const void* p) {
  auto q = static_cast<const uint8_t*>(p);
  // A pointer 5 bytes past the second window's base comes back as E010:0005; one below every base
  // gets a new window.
  for (size_t i = 0; i < windows.size(); ++i)
    if (q >= windows[i] && q < windows[i] + 0x10000)
      return MakeFar(uint16_t(FirstWindowSegment + i * WindowStride), uint16_t(q - windows[i]));
  windows.push_back(q);
  return MakeFar(uint16_t(FirstWindowSegment + (windows.size() - 1) * WindowStride), 0);
}

uint16_t OwnSegment() { return FirstWindowSegment; }

uint8_t PeekB(FarPtr p) { return *HostAddress(p); }
uint16_t PeekW(FarPtr p) { return uint16_t(PeekB(p) | PeekB(FarAdd(p, 1)) << 8); }
uint32_t PeekD(FarPtr p) { return PeekW(p) | uint32_t(PeekW(FarAdd(p, 2))) << 16; }
void PokeB(FarPtr p, uint8_t v) { *HostAddress(p) = v; }
void PokeW(FarPtr p, uint16_t v) {
  PokeB(p, uint8_t(v));
  PokeB(FarAdd(p, 1), uint8_t(v >> 8));
}
void PokeD(FarPtr p, uint32_t v) {
  PokeW(p, uint16_t(v));
  PokeW(FarAdd(p, 2), uint16_t(v >> 16));
}

void FarRead(void* dst, FarPtr src, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) static_cast<uint8_t*>(dst)[i] = PeekB(FarAdd(src, i));
}
void FarWrite(FarPtr dst, const void* src, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) PokeB(FarAdd(dst, i), static_cast<const uint8_t*>(src)[i]);
}
void FarMove(FarPtr dst, FarPtr src, uint16_t n) {
  // Reading everything before writing lets the two ranges overlap in either direction.
  std::vector<uint8_t> tmp(n);
  FarRead(tmp.data(), src, n);
  FarWrite(dst, tmp.data(), n);
}

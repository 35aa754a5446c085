#include "popup/sidekick.h"
#include "platform/machine.h"
#include "platform/startup.h"

namespace {
constexpr uint16_t SignatureLow = 0x4B53;   // "SK" just before the entry
constexpr uint16_t SignatureHigh = 0x4942;  // "BI"
constexpr uint8_t FarReturn = 0xCB;         // in front of the signature in versions that are harmless
constexpr uint8_t JumpIfEqual = 0x74;
constexpr uint8_t JumpShort = 0xEB;
constexpr int ScanPasses = 101;
// What SideKick's timer handler does just before the jump that keeps others from popping up.
STARTUP_DATA constexpr uint8_t SidekickPattern[] = {
    0x1F,        // pop ds
    0x8C, 0xCB,  // mov bx, cs
    0x3B, 0xC3,  // cmp ax, bx
};

FarPtr At(FarPtr entry, int delta) { return MakeFar(entry.Segment, uint16_t(entry.Offset + delta)); }
}  // namespace

STARTUP_CODE bool SidekickTestAndPatch(FarPtr entry) {
  if (PeekW(At(entry, -4)) != SignatureLow || PeekW(At(entry, -2)) != SignatureHigh ||
      PeekB(At(entry, -5)) == FarReturn)
    return false;
  bool problem = true;
  FarPtr p = entry;
  for (int pass = 0; pass < ScanPasses; ++pass) {
    bool match = true;
    for (int i = 0; i < int(sizeof SidekickPattern) && match; ++i) match = PeekB(At(p, i)) == SidekickPattern[i];
    if (match) {
      p = At(p, 5);
      uint8_t jump = PeekB(p);
      if (jump == JumpIfEqual || jump == JumpShort) {
        uint16_t flags = SaveFlagsAndDisable();
        PokeB(p, JumpShort);
        RestoreFlags(flags);
        problem = false;
      }
    }
    p = At(p, 1);
  }
  return problem;
}

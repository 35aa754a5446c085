// Interrupt vectors taken over under a handle, with the previous owners kept so that each
// can be given back. Removal reads the table directly to see whether our handlers still own
// their vectors before it asks for the restore.
#pragma once

#include <stdint.h>
#include <stddef.h>
#include "platform/farptr.h"

using VectorHandle = uint8_t;  // 1..20
inline constexpr VectorHandle MaxVectorHandle = 20;

struct [[gnu::packed]] VectorSlot {
  uint8_t IntNumber;
  FarPtr SavedVector;  // the vector as found at take-over; nil once restored
  FarPtr Handler;      // what we pointed it at
  bool Captured;
};
static_assert(sizeof(VectorSlot) == 10);
static_assert(offsetof(VectorSlot, IntNumber) == 0 && offsetof(VectorSlot, SavedVector) == 1 &&
              offsetof(VectorSlot, Handler) == 5 && offsetof(VectorSlot, Captured) == 9);
static_assert(sizeof(bool) == 1);

// Indexed by handle; slot 0 is never used.
extern VectorSlot VectorSlots[MaxVectorHandle + 1];
static_assert(sizeof(VectorSlots) == 21 * 10);

// False, with nothing changed, for a handle outside 1..20 or one already captured.
bool TakeOverVector(uint8_t intNumber, VectorHandle handle, FarPtr handler);
// Puts the saved value back whoever holds the vector now; nothing for a free or bad handle.
void RestoreVector(VectorHandle handle);
// Handles 20 down to 1, so two slots on one vector leave the older owner in place.
void RestoreAllVectors();
// The registry's start-up: every slot free, the exit procedure linked.
extern "C" void VectorRegistryInit();
// The exit procedure linked by VectorRegistryInit.
void VectorRegistryExit();

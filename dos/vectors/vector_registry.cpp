/*
 * A slot goes from free to captured and back, and Captured guards both moves. A take-over reads
 * the old vector before it writes the new one, since the later restore depends on that saved
 * value.
 */
#include "vectors/vector_registry.h"

#include "platform/dos_services.h"
#include "platform/startup.h"

VectorSlot VectorSlots[MaxVectorHandle + 1];

STARTUP_CODE bool TakeOverVector(uint8_t intNumber, VectorHandle handle, FarPtr handler) {
  if (handle < 1 || handle > MaxVectorHandle) return false;
  VectorSlot& slot = VectorSlots[handle];
  if (slot.Captured) return false;
  slot.IntNumber = intNumber;
  slot.SavedVector = GetVector(intNumber);
  SetVector(intNumber, handler);
  slot.Handler = handler;
  slot.Captured = true;
  return true;
}

void RestoreVector(VectorHandle handle) {
  if (handle < 1 || handle > MaxVectorHandle) return;
  VectorSlot& slot = VectorSlots[handle];
  if (!slot.Captured) return;
  SetVector(slot.IntNumber, slot.SavedVector);
  slot.Captured = false;
  slot.SavedVector = NilPtr;
}

void RestoreAllVectors() {
  // The unsigned handle ends the loop at 0, which fails the test before any wrap.
  for (VectorHandle h = MaxVectorHandle; h >= 1; --h) RestoreVector(h);
}

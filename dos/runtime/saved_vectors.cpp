// The interrupt vectors the run time answers for: saved before anything can change them and
// put back at every end, so that no handler of ours outlives the program by accident.
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

const uint8_t SavedVectorNumbers[SavedVectorCount] = {
    0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x75};
FarPtr SavedVectors[SavedVectorCount];

STARTUP_CODE void SaveRuntimeVectors() {
  for (int i = 0; i < SavedVectorCount; ++i) SavedVectors[i] = GetVector(SavedVectorNumbers[i]);
}

void RestoreSavedVectors() {
  for (int i = 0; i < SavedVectorCount; ++i) SetVector(SavedVectorNumbers[i], SavedVectors[i]);
}

// The interrupt vectors the run time answers for: saved before anything can change them and
// put back at every end, so that no handler of ours outlives the program by accident.
#include "runtime/runtime.h"
#include "runtime/runtime_start.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

#define RUNTIME_VECTOR_NUMBER(vector, inPopup) vector,
const uint8_t SavedVectorNumbers[SavedVectorCount] = {RUNTIME_SAVED_VECTORS(RUNTIME_VECTOR_NUMBER)};
FarPtr SavedVectors[SavedVectorCount];

STARTUP_CODE void SaveRuntimeVectors() {
  for (int i = 0; i < SavedVectorCount; ++i) SavedVectors[i] = GetVector(SavedVectorNumbers[i]);
}

void RestoreSavedVectors() {
  for (int i = 0; i < SavedVectorCount; ++i) SetVector(SavedVectorNumbers[i], SavedVectors[i]);
}

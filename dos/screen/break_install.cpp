#include "screen/screen_internal.h"
#include "platform/dos_services.h"
#include "platform/startup.h"

// The run time saved vector 1Bh before any module started and puts it back at every end.
STARTUP_CODE void InstallBreakHandler() { SetVector(0x1B, NearToFar(reinterpret_cast<const void*>(BreakEntry))); }

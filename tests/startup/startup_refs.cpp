// Programs that reach start-up code from resident code in each way the linker must refuse, and
// one that only reaches resident code from start-up code, which it must accept. Built once per
// case by CMakeLists.txt; REFERENCE selects the case.
#include "platform/startup.h"

STARTUP_CODE [[gnu::noinline]] void StartupOnly() { asm volatile("" ::: "memory"); }

[[gnu::noinline]] void Resident() {
#if REFERENCE == 1
  StartupOnly();  // a direct call
#endif
  asm volatile("" ::: "memory");
}

using Step = void (*)();
#if REFERENCE == 2
// An address kept in resident data for code the compiler does not see, as a vector or a
// record another program reads.
[[gnu::externally_visible]] Step ResidentTable[] = {StartupOnly};
#else
[[gnu::externally_visible]] Step ResidentTable[] = {Resident};
#endif

STARTUP_CODE void Begin() {
  Resident();
  ResidentTable[0]();
}

extern "C" [[gnu::section(".text.start")]] void _start() { Begin(); }

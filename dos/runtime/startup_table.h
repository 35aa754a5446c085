// Module start-ups: a module that needs one contributes a call to it, which the linker places,
// sorted by rank, into the run time's entry code between its own start-up and the main body
// (dos/com.ld). The rank is two digits; each module's entry says why it stands where it does.
// A program so runs the start-ups of exactly the modules linked into it, and the run time
// names none of them. A start-up procedure has C linkage, so the call can name it; the pointer
// beside the call shows the whole-program compiler a use it cannot see in the assembly.
#pragma once

#include "platform/startup.h"

#if TALLEX_DOS
#define STARTUP_ENTRY(rank, proc)              \
  asm(".pushsection .text.start.module." #rank \
      ", \"ax\", @progbits\n\t"                \
      "calll " #proc                           \
      "\n\t"                                   \
      ".popsection");                          \
  STARTUP_DATA [[gnu::used]] static void (*const Keep##proc)() = proc
#else
// The host tests call a module's start-up themselves.
#define STARTUP_ENTRY(rank, proc) static_assert(rank > 0)
#endif

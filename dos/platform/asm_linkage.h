// Compiled code passes its first three arguments in EAX, EDX and ECX and the routine called
// pops any others (-mregparm=3 -mrtd, which the program's size pays for); assembly passes and
// takes them in 4-byte stack slots that the caller pops. A routine written in assembly that
// takes arguments, and a compiled routine that assembly calls with arguments, are declared
// ASM_LINKAGE; so is a pointer type assembly calls through.
#pragma once

#if TALLEX_DOS
#define ASM_LINKAGE __attribute__((regparm(0), cdecl))
#else
#define ASM_LINKAGE
#endif

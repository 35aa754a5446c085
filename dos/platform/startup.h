// Marks for code and data that only start-up uses. The linker script gathers them into the
// start-up part, which runs above the block that stays resident and so is given back when the
// program goes resident (com.ld). The link fails if resident code or data refers to anything
// marked, so mark only what no interrupt, pop-up, exit procedure or other program reaches.
//
// Each mark is a section of its own, named after its file, so that the linker still drops
// what nothing uses, and read-only and writable data never share one even when the whole
// program is compiled at once. The names do not begin with .text or .rodata: the compiler would
// put the strings and jump tables of a marked function in sections named after it, and when a
// resident function uses the same string, the one copy they share must stay resident.
#pragma once

#if TALLEX_DOS
#define STARTUP_SECTION_NAME(kind, n) ".startup." kind "." __FILE_NAME__ "." #n
#define STARTUP_SECTION(kind, n) [[gnu::section(STARTUP_SECTION_NAME(kind, n))]]
#define STARTUP_CODE STARTUP_SECTION("text", __COUNTER__)
#define STARTUP_DATA STARTUP_SECTION("data", __COUNTER__)
#else
#define STARTUP_CODE
#define STARTUP_DATA
#endif

// Marks for code and data that only start-up uses. The linker script gathers them into the
// start-up part, which runs above the block that stays resident and so is given back when the
// program goes resident (com.ld). The link fails if resident code or data refers to anything
// marked, so mark only what no interrupt, pop-up, exit procedure or other program reaches.
#pragma once

#if TALLEX_DOS
#define STARTUP_CODE [[gnu::section(".text.startup")]]
#define STARTUP_RODATA [[gnu::section(".rodata.startup")]]
#define STARTUP_DATA [[gnu::section(".data.startup")]]
#else
#define STARTUP_CODE
#define STARTUP_RODATA
#define STARTUP_DATA
#endif

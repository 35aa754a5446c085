// TALLEX on the emulated PC in a block too short to stay in. It refuses at entry a block that
// cannot hold its start-up part, which runs above the resident block; so the keep call's own
// room check is reached by letting it start in a full block and lowering the block end its PSP
// records (PSP:02h) once the main body runs.
#pragma once
#include <cstdint>

#include <pcsim/machine.h>

// Runs TALLEX.COM to its end with its PSP saying the block holds `paragraphs` paragraphs.
pcsim::RunResult RunTallexInShortBlock(pcsim::Machine& pc, uint16_t paragraphs);

// Random keys and random option bytes through the editor and the key lookup, with the
// editor's invariants checked at every wait. Returns "" or a description of the first fault.
#pragma once
#include <stdint.h>
#include <string>

struct FuzzCounts {
  uint64_t Edits = 0, Keys = 0, Lookups = 0;
};

std::string FuzzEditString(uint32_t seed, uint32_t edits, FuzzCounts& counts);
std::string FuzzReadEditCommand(uint32_t seed, uint32_t lookups, FuzzCounts& counts);

// The longest stretch a range of code runs with interrupts disabled (Machine::WatchInterruptsOff).
#pragma once

#include <unicorn/unicorn.h>

#include "pcsim/machine.h"

namespace pcsim {

struct InterruptsOffWatch {
  uint32_t begin = 0, end = 0;
  uc_hook hook = 0;
  InterruptsOffStretch current, longest;
};

// Unicorn's code hook over all memory: called before every instruction.
void WatchInterruptsOffStep(uc_engine* uc, uint64_t address, uint32_t size, void* watch);

}  // namespace pcsim

// The machine's insides: the processor and chips, the BIOS, DOS and the command interpreter,
// each a part of its own, joined by the trap table. Not installed: tests see only
// include/pcsim/machine.h.
#pragma once

#include "bios/bios.h"
#include "board/core.h"
#include "dos/dos.h"
#include "machine/interrupts_off.h"
#include "dos/shell.h"

namespace pcsim {

struct Machine::Impl : TrapHandler {
  explicit Impl(const Config& c);

  Config cfg;
  Core core;
  Bios bios;
  Shell shell;  // before DOS, which reports the programs' ends to it
  Dos dos;
  std::unique_ptr<InterruptsOffWatch> interruptsOff;

  // The trap table (traps.cpp): which part serves each trap of the ROM.
  void Trap(uint8_t id) override;
};

}  // namespace pcsim

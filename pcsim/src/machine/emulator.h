// The machine's insides: the processor and chips, the BIOS, DOS and the command interpreter,
// each a part of its own, joined by the trap table. Not installed: tests see only
// include/pcsim/machine.h.
#pragma once

#include <type_traits>

#include "bios/bios.h"
#include "board/core.h"
#include "dos/dos.h"
#include "machine/interrupts_off.h"
#include "dos/shell.h"

namespace pcsim {

// Each part is its wiring and its state and nothing more, so that a snapshot, which copies the
// state alone, holds everything else of the part and nothing that leads into a machine.
static_assert(sizeof(Bios) == sizeof(CoreAccess) + sizeof(BiosState));
static_assert(sizeof(Dos) == sizeof(DosWiring) + sizeof(DosState));
static_assert(sizeof(Shell) == sizeof(ShellWiring) + sizeof(ProcessEvents) + sizeof(ShellState));
static_assert(!std::is_copy_assignable_v<CoreAccess> && !std::is_copy_constructible_v<CoreAccess>);
static_assert(std::is_copy_assignable_v<BiosState> && std::is_copy_assignable_v<DosState> &&
              std::is_copy_assignable_v<ShellState> && std::is_copy_assignable_v<CoreState>);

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

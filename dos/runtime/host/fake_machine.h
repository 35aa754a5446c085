// The machine and the run time's exit chain as the modules' host tests see them: the
// interrupt flag, the ports (what InPort answers, every OutPort logged), the current stack
// and the exit procedures linked. ResetMachine() before each case.
#pragma once
#include <stdint.h>
#include <functional>
#include <vector>

#include "runtime/runtime.h"

namespace fake {

struct PortWrite {
  uint16_t port;
  uint8_t value;
  bool interruptsOn;  // the interrupt flag at the write
  bool operator==(const PortWrite&) const = default;
};

extern bool InterruptsOn;
extern std::vector<PortWrite> PortWrites;
// What InPort answers (0FFh, a port nobody drives, without one) and what sees each OutPort
// before it is logged (false keeps it out of the log, for writes a test does not count).
extern std::function<uint8_t(uint16_t port)> PortIn;
extern std::function<bool(uint16_t port, uint8_t value)> PortOut;
extern uint16_t StackSegment, StackPointer;  // what CurrentStackSegment and -Pointer answer
// The procedure LinkExitProc linked last; the head it leaves is that procedure's address.
extern ExitProc LinkedExitProc;

// Interrupts on, no ports driven or written, the exit chain empty.
void ResetMachine();

}  // namespace fake

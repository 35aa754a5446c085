// The machine as the modules' host tests see it: the interrupt flag, the ports (what InPort
// answers, every OutPort logged) and the current stack. ResetMachine() before each case.
#pragma once
#include <stdint.h>
#include <functional>
#include <vector>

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

// Interrupts on, no ports driven or written.
void ResetMachine();

}  // namespace fake

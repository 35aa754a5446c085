#include "platform/host/fake_machine.h"

#include "platform/machine.h"

namespace fake {
bool InterruptsOn = true;
std::vector<PortWrite> PortWrites;
std::function<uint8_t(uint16_t)> PortIn;
std::function<bool(uint16_t, uint8_t)> PortOut;
uint16_t StackSegment = 0x1234, StackPointer = 0xFFFE;

void ResetMachine() {
  InterruptsOn = true;
  PortWrites.clear();
  PortIn = nullptr;
  PortOut = nullptr;
  StackSegment = 0x1234;
  StackPointer = 0xFFFE;
}
}  // namespace fake

uint8_t InPort(uint16_t port) { return fake::PortIn ? fake::PortIn(port) : 0xFF; }
void OutPort(uint16_t port, uint8_t value) {
  if (!fake::PortOut || fake::PortOut(port, value)) fake::PortWrites.push_back({port, value, fake::InterruptsOn});
}
void IoDelay() {}
void DisableInterrupts() { fake::InterruptsOn = false; }
void EnableInterrupts() { fake::InterruptsOn = true; }
uint16_t SaveFlagsAndDisable() {
  const uint16_t flags = fake::InterruptsOn ? 0x0202 : 0x0002;
  fake::InterruptsOn = false;
  return flags;
}
void RestoreFlags(uint16_t flags) { fake::InterruptsOn = (flags & 0x0200) != 0; }
uint16_t CurrentStackSegment() { return fake::StackSegment; }
uint16_t CurrentStackPointer() { return fake::StackPointer; }

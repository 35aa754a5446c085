// Port I/O, the interrupt flag and the current stack.
#pragma once
#include <stdint.h>
#include "platform/pc_ports.h"

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
void IoDelay();  // a short delay between two accesses to the same device
void DisableInterrupts();
void EnableInterrupts();
void RestoreFlags(uint16_t flags);

// Returns the flags word as it was. On DOS three bytes inline, against six for each call of a
// copy out of line.
#if defined(TALLEX_DOS)
[[gnu::always_inline]] inline uint16_t SaveFlagsAndDisable() {
  uint16_t flags;
  asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
  return flags;
}
#else
uint16_t SaveFlagsAndDisable();
#endif

// Channel 0's current count, latched so that its two bytes belong together.
inline uint16_t ReadTimerChannel0() {
  const uint16_t flags = SaveFlagsAndDisable();
  OutPort(TIMER_MODE_PORT, TIMER_LATCH_CHANNEL0);
  const uint8_t low = InPort(TIMER_CHANNEL0_PORT);
  const uint8_t high = InPort(TIMER_CHANNEL0_PORT);
  RestoreFlags(flags);
  return uint16_t(low | high << 8);
}

// The stack the caller runs on right now.
uint16_t CurrentStackSegment();
uint16_t CurrentStackPointer();

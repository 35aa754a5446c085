// Port I/O, the interrupt flag and the current stack.
#pragma once
#include <stdint.h>

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
void IoDelay();              // a short delay between two accesses to the same device
void DisableInterrupts();
void EnableInterrupts();
uint16_t SaveFlagsAndDisable();   // returns the flags word as it was
void RestoreFlags(uint16_t flags);

inline constexpr uint16_t PicCommandPort = 0x20;
inline constexpr uint8_t PicEndOfInterrupt = 0x20;
inline constexpr uint16_t TimerChannel0Port = 0x40;
inline constexpr uint16_t TimerChannel2Port = 0x42;
inline constexpr uint16_t TimerModePort = 0x43;
inline constexpr uint16_t KeyboardDataPort = 0x60;
inline constexpr uint16_t SystemControlPort = 0x61;

// Channel 0's current count, latched so that its two bytes belong together.
inline uint16_t ReadTimerChannel0() {
  constexpr uint8_t LatchChannel0 = 0x00;
  const uint16_t flags = SaveFlagsAndDisable();
  OutPort(TimerModePort, LatchChannel0);
  const uint8_t low = InPort(TimerChannel0Port);
  const uint8_t high = InPort(TimerChannel0Port);
  RestoreFlags(flags);
  return uint16_t(low | high << 8);
}

// The stack the caller runs on right now.
uint16_t CurrentStackSegment();
uint16_t CurrentStackPointer();

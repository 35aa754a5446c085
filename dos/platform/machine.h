// Port I/O, the interrupt flag and the current stack.
#pragma once
#include <stdint.h>
#include "platform/pc_ports.h"

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
void IoDelay();              // a short delay between two accesses to the same device
void DisableInterrupts();
void EnableInterrupts();
uint16_t SaveFlagsAndDisable();   // returns the flags word as it was
void RestoreFlags(uint16_t flags);

inline constexpr uint16_t PicCommandPort = PIC_MASTER_COMMAND;
inline constexpr uint8_t PicEndOfInterrupt = PIC_END_OF_INTERRUPT;
inline constexpr uint16_t TimerChannel0Port = TIMER_CHANNEL0_PORT;
inline constexpr uint16_t TimerChannel2Port = TIMER_CHANNEL2_PORT;
inline constexpr uint16_t TimerModePort = TIMER_MODE_PORT;
inline constexpr uint32_t TimerInputHertz = TIMER_INPUT_HZ;
inline constexpr uint16_t KeyboardDataPort = KEYBOARD_DATA_PORT;
inline constexpr uint16_t SystemControlPort = SYSTEM_CONTROL_PORT;

// Channel 0's current count, latched so that its two bytes belong together.
inline uint16_t ReadTimerChannel0() {
  const uint16_t flags = SaveFlagsAndDisable();
  OutPort(TimerModePort, TIMER_LATCH_CHANNEL0);
  const uint8_t low = InPort(TimerChannel0Port);
  const uint8_t high = InPort(TimerChannel0Port);
  RestoreFlags(flags);
  return uint16_t(low | high << 8);
}

// The stack the caller runs on right now.
uint16_t CurrentStackSegment();
uint16_t CurrentStackPointer();

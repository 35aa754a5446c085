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

// The stack the caller runs on right now.
uint16_t CurrentStackSegment();
uint16_t CurrentStackPointer();

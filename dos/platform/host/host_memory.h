// The host build's stand-in for the PC's memory: 1 MiB of bytes that tests fill and inspect,
// plus windows onto host objects so that NearToFar works for our own globals.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"

inline constexpr uint32_t HostMemorySize = 1u << 20;
extern uint8_t HostMemory[HostMemorySize];

// Clears the 1 MiB and forgets every window.
void ResetHostMemory();
// The host byte a far pointer designates (windowed or in HostMemory).
uint8_t* HostAddress(FarPtr p);

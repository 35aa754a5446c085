// WaitMs: timed against channel 0 of the 8253, whose input clock is the same on
// every PC whatever the processor's speed, and against the BIOS tick count. Channel 0 runs in
// the square-wave mode the BIOS sets (and the usage monitor keeps when it raises the rate): its
// count falls by two every input clock, from the divisor to zero twice a period. The divisor
// is not readable, so the highest count seen stands for it. A count read after a longer
// interruption can hide whole sweeps; the BIOS tick count, 65,536 clocks a tick at any rate
// channel 0 runs at, then says at least how much time has gone.
#include "screen/screen.h"
#include "platform/bios.h"
#include "platform/machine.h"

namespace {

constexpr uint32_t ClocksPerSecond = TIMER_INPUT_HZ;
constexpr uint32_t CountStepsPerClock = 2;

}  // namespace

void WaitMs(uint16_t ms) {
  const uint32_t clocks = uint32_t(ms) * (ClocksPerSecond / 1000) + uint32_t(ms) * (ClocksPerSecond % 1000) / 1000;
  const uint16_t firstTick = PeekW(BiosTickCount);
  uint16_t last = ReadTimerChannel0();
  uint16_t top = last;
  uint32_t steps = 0;
  uint32_t passed = 0;
  while (passed < clocks) {
    const uint16_t count = ReadTimerChannel0();
    if (count > top) top = count;
    steps += count <= last ? uint32_t(last - count) : uint32_t(last) + (top - count);
    last = count;
    passed = steps / CountStepsPerClock;
    const uint16_t ticks = uint16_t(PeekW(BiosTickCount) - firstTick);
    if (ticks > 1 && passed < uint32_t(ticks - 1) * TIMER_BIOS_PERIOD) passed = uint32_t(ticks - 1) * TIMER_BIOS_PERIOD;
  }
}

#include "monitor/timer_rate.h"

#include "platform/machine.h"
#include "platform/startup.h"

namespace {
constexpr uint16_t UpperHalf = 0x8000;
}  // namespace

STARTUP_CODE bool TimerRunsAboveBiosRate() {
  // Only the downward steps are added up: a reload at a raised rate shows as a jump upwards,
  // and an interrupt between two reads can hide a reload, so the sum never runs ahead of the
  // time that has really passed.
  uint32_t travelled = 0;
  uint16_t last = ReadTimerChannel0();
  while (last < UpperHalf) {
    if (travelled >= TIMER_BIOS_PERIOD) return true;
    const uint16_t count = ReadTimerChannel0();
    if (count < last) travelled += last - count;
    last = count;
  }
  return false;
}

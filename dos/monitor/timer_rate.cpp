#include "monitor/timer_rate.h"

#include "platform/machine.h"
#include "platform/startup.h"

namespace {
constexpr uint8_t LatchChannel0 = 0x00;
constexpr uint16_t UpperHalf = 0x8000;
constexpr uint32_t FullSweep = 0x10000;

STARTUP_CODE uint16_t ReadTimerCount() {
  const uint16_t flags = SaveFlagsAndDisable();
  OutPort(TimerModePort, LatchChannel0);
  const uint8_t low = InPort(TimerChannel0Port);
  const uint8_t high = InPort(TimerChannel0Port);
  RestoreFlags(flags);
  return uint16_t(low | high << 8);
}
}  // namespace

STARTUP_CODE bool TimerRunsAboveBiosRate() {
  // Only the downward steps are added up: a reload at a raised rate shows as a jump upwards,
  // and an interrupt between two reads can hide a reload, so the sum never runs ahead of the
  // time that has really passed.
  uint32_t travelled = 0;
  uint16_t last = ReadTimerCount();
  while (last < UpperHalf) {
    if (travelled >= FullSweep) return true;
    const uint16_t count = ReadTimerCount();
    if (count < last) travelled += last - count;
    last = count;
  }
  return false;
}

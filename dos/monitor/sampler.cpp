// Putting SampleTick on interrupt 08h with the timer raised, and taking it off again.
// The vector is written straight into the interrupt table, not through DOS, so that it and
// the timer rate change together inside one stretch with interrupts disabled.
#include "monitor/monitor.h"
#include "monitor/monitor_state.h"
#include "monitor/timer_rate.h"
#include "platform/farptr.h"
#include "platform/machine.h"
#include "platform/startup.h"

namespace {
constexpr FarPtr TimerVectorEntry = MakeFar(0x0000, 0x08 * 4);
// The BIOS period under way when channel 0 is reprogrammed is cut short at an unknown
// point; starting the fraction half full makes that loss average out to nothing.
constexpr uint16_t FractionAtInstall = 0x8000;
// Beneath a raised timer every interrupt is owed to the previous handler; the nearest a 16-bit
// fraction comes is to carry on all but one in 65536.
constexpr uint16_t FractionStepWhenRaised = 0xFFFF;
}  // namespace

void SetTimerDivisor(uint16_t divisor) {
  DisableInterrupts();
  OutPort(TIMER_MODE_PORT, TIMER_CHANNEL0_SQUARE_WAVE);
  OutPort(TIMER_CHANNEL0_PORT, uint8_t(divisor));
  IoDelay();
  OutPort(TIMER_CHANNEL0_PORT, uint8_t(divisor >> 8));
  EnableInterrupts();
}

STARTUP_CODE void SetSampleRate(uint16_t rate) {
  if (rate == 0 || TimerInputDivided / rate > 0xFFFF) return;
  const bool wasInstalled = Monitor.SamplerInstalled;
  if (wasInstalled) RemoveSampler();
  Monitor.TimerDivisor = uint16_t(TimerInputDivided / rate);
  Monitor.TicksPerBiosTick = uint16_t(uint32_t{TIMER_BIOS_PERIOD} / Monitor.TimerDivisor);
  if (wasInstalled) InstallSampler();
}

STARTUP_CODE void InstallSampler() {
  if (Monitor.SamplerInstalled) return;
  Monitor.TimerFoundRaised = TimerRunsAboveBiosRate();
  const uint16_t fractionStep = Monitor.TimerFoundRaised ? FractionStepWhenRaised : Monitor.TimerDivisor;
  Monitor.TickStep = uint32_t(fractionStep) << 16 | 1;
  Monitor.TickCount = 0;
  Monitor.BiosTickFraction = Monitor.TimerFoundRaised ? FractionStepWhenRaised : FractionAtInstall;
  DisableInterrupts();
  Monitor.PrevTimerHandler = PeekFar(TimerVectorEntry);
  PokeFar(TimerVectorEntry, NearToFar(reinterpret_cast<const void*>(&SampleTick)));
  if (!Monitor.TimerFoundRaised) SetTimerDivisor(Monitor.TimerDivisor);
  EnableInterrupts();
  Monitor.SamplerInstalled = true;
}

void RemoveSampler() {
  if (!Monitor.SamplerInstalled) return;
  DisableInterrupts();
  PokeFar(TimerVectorEntry, Monitor.PrevTimerHandler);
  if (!Monitor.TimerFoundRaised) SetTimerDivisor(0);
  EnableInterrupts();
  Monitor.SamplerInstalled = false;
}

STARTUP_CODE FarPtr TimerHandlerBelowSampler() {
  return Monitor.SamplerInstalled ? Monitor.PrevTimerHandler : PeekFar(TimerVectorEntry);
}

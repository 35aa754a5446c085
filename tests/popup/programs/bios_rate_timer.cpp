// Takes the usage monitor's sampler off again right after its start-up, before the pop-up
// manager's: the timer then runs at the PC's own 18.2 Hz with the BIOS's handler beneath the
// manager, as under any program on the manager that does not raise it.
#include "monitor/monitor.h"
#include "runtime/startup_table.h"
#include "platform/startup.h"

extern "C" STARTUP_CODE void KeepBiosTimerRate() { RemoveSampler(); }

// Right after the usage monitor (10), before everything that could look at the timer.
STARTUP_ENTRY(11, KeepBiosTimerRate);

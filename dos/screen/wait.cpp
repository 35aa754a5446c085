// WaitMs: a busy loop calibrated once against the BIOS tick count. The tick keeps its 18.2 Hz
// whatever rate channel 0 runs at (a faster timer passes every n-th interrupt on to the BIOS),
// the calibration runs with whatever interrupt load the program then has, and under an
// emulator whose clock follows executed instructions the loop count comes out the same on
// every run.
#include "screen/screen.h"
#include "screen/screen_internal.h"
#include "platform/bios.h"
#include "platform/startup.h"

namespace {

constexpr uint32_t CalibrationLimit = uint32_t(1) << 25;  // gives up on a stopped timer
constexpr uint16_t MsPerTick = 55;
uint32_t LoopsPerMs = 1;
// Never changes: WaitMs spins on it so that each loop costs what a calibration loop cost.
const uint16_t SteadyWord = 0;

// Counts down while the word keeps its value; returns what was left of `loops`.
__attribute__((noinline)) uint32_t SpinWhileUnchanged(FarPtr word, uint16_t value, uint32_t loops) {
  while (loops != 0 && PeekW(word) == value) --loops;
  return loops;
}

}  // namespace

STARTUP_CODE void CalibrateWait() {
  SpinWhileUnchanged(BiosTickCount, PeekW(BiosTickCount), CalibrationLimit);
  uint32_t left = SpinWhileUnchanged(BiosTickCount, PeekW(BiosTickCount), CalibrationLimit);
  uint32_t perTick = CalibrationLimit - left;
  LoopsPerMs = perTick >= MsPerTick ? perTick / MsPerTick : 1;
}

void WaitMs(uint16_t ms) {
  FarPtr steady = NearToFar(&SteadyWord);
  for (; ms != 0; --ms) SpinWhileUnchanged(steady, SteadyWord, LoopsPerMs);
}

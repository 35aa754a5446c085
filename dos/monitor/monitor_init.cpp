// The monitor's start-up and its exit procedure, which is the first linked and so the last
// to run.
#include "monitor/monitor.h"
#include "monitor/monitor_state.h"
#include "platform/machine.h"
#include "runtime/runtime.h"
#include "runtime/startup_table.h"
#include "platform/startup.h"

// Kept out of line so that its frame, and with it the caller's stack pointer, is its own.
STARTUP_CODE __attribute__((noinline)) void InitUsageMonitor() {
  SetSampleRate(SampleRate);
  Monitor.SampleStackSegment = CurrentStackSegment();
  // The caller's stack pointer at the call: above our saved frame pointer and return address.
  const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  Monitor.StackStart = uint16_t(frame + 2 * sizeof(uintptr_t));
  Monitor.StackLow = Monitor.StackStart;
  Monitor.HeapHigh = HeapAllocPtr;
  InstallSampler();
  Monitor.SavedExitHead = LinkExitProc(MonitorExit);
}

// First of all: the sampler then watches the stack and the heap through every other
// module's start-up.
STARTUP_ENTRY(10, InitUsageMonitor);

void MonitorExit() {
  ExitChainHead = Monitor.SavedExitHead;
  RemoveSampler();
  // A short run can end before the timer has taken a sample; the end is one more.
  const uint16_t sp = CurrentStackPointer();
  if (CurrentStackSegment() == Monitor.SampleStackSegment && sp < Monitor.StackLow) Monitor.StackLow = sp;
  if (Monitor.ReportAtExit) ReportUsage();
}

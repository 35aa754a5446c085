// How fast pcsim runs: emulated seconds per host second and executed instructions per host
// second, with TALLEX resident (its timer at 1024 interrupts a second), at the DOS prompt and
// under a foreground program that never pauses.
#include <chrono>
#include <cstdio>
#include <functional>

#include "pcsim/machine.h"

namespace {

// Counters are read before and after the run and subtracted, so whatever the caller ran to prepare
// the machine is left out. A run of 60,000 emulated ms that takes 2 host seconds prints 30.0 in
// the first column.
void Measure(const char* name, pcsim::Machine& pc, double emulatedMs) {
  uint64_t executed = pc.InstructionsExecuted();
  uint64_t irqs = pc.IrqCount(0);
  auto t0 = std::chrono::steady_clock::now();
  pc.RunFor(emulatedMs);
  double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double instr = double(pc.InstructionsExecuted() - executed);
  std::printf("%-34s %10.1f %12.1f %12.2f %10llu\n", name, emulatedMs / 1000.0 / host, instr / host / 1e6,
              instr / double(pc.IrqCount(0) - irqs), static_cast<unsigned long long>(pc.IrqCount(0) - irqs));
}

}  // namespace

int main() {
  std::printf("instruction rate: %llu instructions per emulated second\n\n",
              static_cast<unsigned long long>(pcsim::kInstructionsPerSecond));
  std::printf("%-34s %10s %12s %12s %10s\n", "scenario", "emu s/s", "M instr/s", "instr/IRQ0", "IRQ0");
  {
    pcsim::Machine pc;
    pc.RunFor(10);
    Measure("prompt, nothing resident", pc, 60000);
  }
  {
    // Each scenario has a machine of its own, so no resident program or elapsed time carries over
    // from the one before.
    pcsim::Machine pc;
    pc.Run("TALLEX.COM");
    Measure("prompt, TALLEX resident", pc, 60000);
  }
  {
    pcsim::Machine pc;
    pc.Run("TALLEX.COM");
    // Start returns before the program's first instruction, so the measured span has it running;
    // Run would first wait for its end.
    pc.Start("PC_busy");
    Measure("busy program, TALLEX resident", pc, 5000);
  }
  {
    pcsim::Machine pc;
    pc.Start("PC_busy");
    Measure("busy program, nothing resident", pc, 5000);
  }
  {
    pcsim::Machine pc;
    pc.Run("TALLEX.COM");
    pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
    // The time spent opening the pop-up passes here, outside the measurement.
    pc.RunFor(200);
    Measure("pop-up open, TALLEX resident", pc, 10000);
  }
  {
    pcsim::Config cfg;
    // Same steps as the previous scenario, with unanswered key polls halting, so the two lines
    // show what polling costs.
    cfg.idleKeyPolls = true;
    pcsim::Machine pc(cfg);
    pc.Run("TALLEX.COM");
    pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
    pc.RunFor(200);
    Measure("pop-up open, idle key polls", pc, 10000);
  }
  return 0;
}

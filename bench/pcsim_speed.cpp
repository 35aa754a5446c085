// How fast pcsim runs: emulated seconds per host second and executed instructions per host
// second, with TALLEX resident (its timer at 1024 interrupts a second) at the DOS prompt, under
// a foreground program that never pauses, and with the pop-up open; counting by instruction
// (the default) and by block.
#include <chrono>
#include <cstdio>
#include <functional>

#include "pcsim/machine.h"

namespace {

struct Scenario {
  const char* name;
  double emulatedMs;
  std::function<void(pcsim::Machine&)> setUp;
  bool idleKeyPolls = false;
};

void Measure(const Scenario& s, bool blocks) {
  pcsim::Config cfg;
  cfg.blockCounting = blocks;
  cfg.idleKeyPolls = s.idleKeyPolls;
  pcsim::Machine pc(cfg);
  s.setUp(pc);
  uint64_t executed = pc.InstructionsExecuted();
  uint64_t irqs = pc.IrqCount(0);
  auto t0 = std::chrono::steady_clock::now();
  pc.RunFor(s.emulatedMs);
  double host = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double instr = double(pc.InstructionsExecuted() - executed);
  std::printf("%-36s %-11s %9.1f %11.1f %11.1f %8llu\n", s.name, blocks ? "block" : "instruction",
              s.emulatedMs / 1000.0 / host, instr / host / 1e6, instr / double(pc.IrqCount(0) - irqs),
              static_cast<unsigned long long>(pc.IrqCount(0) - irqs));
}

void Tallex(pcsim::Machine& pc) { pc.Run("TALLEX.COM"); }
void PopUp(pcsim::Machine& pc) {
  pc.Run("TALLEX.COM");
  pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
  pc.RunFor(200);
}

}  // namespace

int main() {
  std::printf("instruction rate: %llu instructions per emulated second\n\n",
              static_cast<unsigned long long>(pcsim::kInstructionsPerSecond));
  std::printf("%-36s %-11s %9s %11s %11s %8s\n", "scenario", "counting", "emu s/s", "M instr/s", "instr/IRQ0", "IRQ0");
  const Scenario scenarios[] = {
      {"prompt, nothing resident", 60000, [](pcsim::Machine& pc) { pc.RunFor(10); }},
      {"prompt, TALLEX resident", 60000, Tallex},
      {"busy program, TALLEX resident", 5000,
       [](pcsim::Machine& pc) {
         pc.Run("TALLEX.COM");
         pc.Start("PC_busy");
       }},
      {"pop-up open, waiting for a key", 10000, PopUp},
      {"pop-up open, idle key polls", 10000, PopUp, true},
  };
  for (const Scenario& s : scenarios)
    for (bool blocks : {false, true}) Measure(s, blocks);
  return 0;
}

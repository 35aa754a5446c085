// Instructions per call of the platform primitives on the emulated PC: PLATEST.COM repeats
// each 1000 times, and a run that does nothing gives the start-up and end to subtract.
// "ours" counts instructions inside the program's memory, "all" adds the BIOS and DOS.
#include <chrono>
#include <pcsim/machine.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

struct Count {
  double ours, all;
};

Count Measure(const char* letter) {
  pcsim::Machine pc;
  if (!pc.Start("PLATEST.COM", letter)) return {-1, -1};
  int counter = pc.AddProgramCounter(pc.CurrentPsp());
  uint64_t start = pc.InstructionsExecuted();
  pc.WaitForExit(60000ms);
  return {double(pc.InstructionCount(counter)), double(pc.InstructionsExecuted() - start)};
}

}  // namespace

int main() {
  const Count base = Measure("0");
  struct Row {
    const char* letter;
    const char* what;
  } rows[] = {{"I", "IntCall, interrupt 16h function 01h"}, {"W", "WriteChar into a window"}, {"P", "PeekW"}};
  std::printf("%-40s %10s %10s\n", "instructions per call", "ours", "all");
  for (const Row& r : rows) {
    Count c = Measure(r.letter);
    std::printf("%-40s %10.1f %10.1f\n", r.what, (c.ours - base.ours) / 1000, (c.all - base.all) / 1000);
  }
  return 0;
}

// How many instructions SampleTick executes per timer interrupt, on the 55 or 56 of every 57
// it ends itself and on the one it passes on to the BIOS, counted by the emulated PC. For the
// resident TALLEX the last column is all of its code between two timer interrupts (the
// manager's hooks above the sampler included); for the probe, whose own wait loop runs in
// between, it means nothing and is left out.
#include "link_map.h"

#include <pcsim/machine.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
struct Spread {
  uint64_t count = 0, total = 0, low = UINT64_MAX, high = 0;
  void Add(uint64_t n) {
    ++count;
    total += n;
    low = std::min(low, n);
    high = std::max(high, n);
  }
  std::string Text() const {
    if (count == 0) return "-";
    char s[64];
    snprintf(s, sizeof s, "%llu / %.2f / %llu", (unsigned long long)low, double(total) / count,
             (unsigned long long)high);
    return s;
  }
};

struct Figures {
  Spread notPassedOn, passedOn, wholeProgram;
};

// Counts over `ms` of emulated time from now. Each IRQ 0 closes the account of the one before:
// the instructions counted in between are that interrupt's, and a BIOS tick in between means
// it was passed on.
Figures Measure(pcsim::Machine& pc, const std::string& program, uint16_t psp, double ms, bool whole) {
  const LinkMap map(program);
  const uint32_t begin = (uint32_t(psp) << 4) + map.Symbol("SampleTick").value_or(0);
  const int sampler = pc.AddCounter(begin, begin + map.SectionSize(".text.SampleTick").value_or(0));
  const int programCounter = whole ? pc.AddProgramCounter(psp) : -1;
  Figures f;
  bool first = true;
  uint64_t lastSampler = 0, lastWhole = 0;
  uint32_t lastTicks = 0;
  pc.OnIrq([&](int irq) {
    if (irq != 0) return;
    const uint64_t s = pc.InstructionCount(sampler), w = whole ? pc.InstructionCount(programCounter) : 0;
    const uint32_t t = pc.BiosTicks();
    if (!first) {
      (t != lastTicks ? f.passedOn : f.notPassedOn).Add(s - lastSampler);
      if (whole) f.wholeProgram.Add(w - lastWhole);
    }
    first = false;
    lastSampler = s, lastWhole = w, lastTicks = t;
  });
  pc.RunFor(ms);
  pc.OnIrq([](int) {});
  return f;
}

void Row(const char* what, const Figures& f) {
  printf("%-44s %10llu  %-24s %-24s %s\n", what, (unsigned long long)(f.notPassedOn.count + f.passedOn.count),
         f.notPassedOn.Text().c_str(), f.passedOn.Text().c_str(), f.wholeProgram.Text().c_str());
}
}  // namespace

int main() {
  printf("SampleTick: instructions per timer interrupt (min / mean / max), 4 emulated seconds each\n\n");
  printf("%-44s %10s  %-24s %-24s %s\n", "case", "interrupts", "SampleTick, not passed", "SampleTick, passed on",
         "all TALLEX code");
  {
    pcsim::Machine pc;
    pc.Start("MONPROBE.COM", "W");
    pc.RunUntil([&] { return pc.ScreenDump().find("waiting") != std::string::npos; }, 2000);
    Row("MONPROBE waiting for a key (its own stack)", Measure(pc, "MONPROBE", pc.CurrentPsp(), 4000, false));
  }
  {
    pcsim::Machine pc;
    const auto r = pc.Run("TALLEX.COM");
    if (r.type != pcsim::ExitType::Resident) {
      printf("%-44s TALLEX.COM did not go resident\n", "TALLEX resident, DOS prompt");
      return 0;
    }
    Row("TALLEX resident, DOS prompt (other stack)", Measure(pc, "TALLEX", r.psp, 4000, true));
  }
  return 0;
}

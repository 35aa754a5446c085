// The longest stretch TALLEX's resident code runs with interrupts disabled, counted by the
// emulated PC in the situations it meets: every timer tick and idle call at the prompt, a
// whole pop-up at the prompt, over a program waiting for a key and over a full key buffer
// (set aside and put back), and the beep. A stretch holds the instructions executed one after
// another with the interrupt flag clear; those of other code inside it (the BIOS handler
// behind a hook) are shown apart. At the raised timer rate a tick comes every 1,165 input
// clocks, 4,660 instructions here: a stretch nearly that long would hold the next tick back
// past the one after it.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "pcsim/machine.h"

using namespace std::chrono_literals;

namespace {

struct Tallex {
  pcsim::Machine pc;
  uint16_t psp = 0;
  explicit Tallex(const pcsim::Config& config = pcsim::Config()) : pc(config) {
    auto r = pc.Run("TALLEX.COM");
    if (r.type != pcsim::ExitType::Resident) {
      std::fprintf(stderr, "TALLEX did not stay resident: %s\n", pc.Fault().c_str());
      std::exit(1);
    }
    psp = r.psp;
    const uint32_t base = uint32_t(psp) << 4;
    pc.WatchInterruptsOff(base, base + uint32_t(pc.ReadWord(uint16_t(psp - 1), 3)) * 16);
  }
  void PopUpAndCount() {
    pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
    pc.WaitForText("Enter below the string", 1000ms);
    pc.TypeText("hello world\r");
    pc.WaitForText("The # of characters in the string is: 11", 1000ms);
    pc.TypeText("n");
    pc.RunFor(100);
  }
  void Report(const char* what) {
    const pcsim::InterruptsOffStretch s = pc.LongestInterruptsOff();
    const uint32_t base = uint32_t(psp) << 4;
    std::printf("  %-46s %6llu %8llu %8.1f   %04X..%04X\n", what, (unsigned long long)s.watched,
                (unsigned long long)s.instructions, double(s.instructions) * 1e6 / pcsim::kInstructionsPerSecond,
                s.watched ? s.first - base : 0, s.watched ? s.last - base : 0);
  }
};

}  // namespace

int main() {
  std::printf("Longest stretch with interrupts disabled, resident TALLEX on the emulated PC (DOS 5.00)\n\n");
  std::printf("  %-46s %6s %8s %8s   %s\n", "", "ours", "all", "us", "ours from..to (TALLEX.map)");
  {
    Tallex t;
    t.pc.RunFor(1000);
    t.Report("at the prompt, 1 s of ticks and idle calls");
  }
  {
    Tallex t;
    t.PopUpAndCount();
    t.Report("a pop-up at the prompt (type, count, N)");
  }
  {
    Tallex t;
    t.pc.Start("KEYWAIT.COM");
    t.pc.RunFor(20);
    t.PopUpAndCount();
    t.Report("a pop-up over a program waiting in int 16h");
  }
  {
    Tallex t;
    t.pc.Start("BUSYKEYS.COM");
    t.pc.RunFor(20);
    for (char c : std::string("abcdefghijklmno")) t.pc.SendScanCodes(pcsim::ScanCodesForChar(c));
    t.PopUpAndCount();
    t.Report("a pop-up over 15 keys typed for the program");
  }
  {
    pcsim::Config config;
    config.videoMode = 1;
    Tallex t(config);
    t.pc.PressHotKey(pcsim::kAlt | pcsim::kLeftShift, 0x26);
    t.pc.RunFor(600);
    t.Report("the beep in 40-column text");
  }
  return 0;
}

// Prints how fast the DOS clock (the BIOS tick count at 0040:006C) advances in FreeDOS under
// QEMU against the host's clock, in one boot: at the prompt alone, with FASTTICK running the
// timer at TALLEX's rate with a handler that does nothing else (spinning on the key buffer
// meanwhile), and with TALLEX resident, at the prompt and under KEYECHO spinning the same way.
// FASTTICK's figure is what the emulator loses at that rate by itself. Not a test: the figures
// depend on the host's load.
#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "freedos_machine.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double WindowSeconds = 5;
constexpr double BiosHz = 1193182.0 / 65536;

struct Rate {
  double Ticks = 0, Interrupts = 0;
};

Rate Measure(FreedosMachine& pc, uint32_t counter = 0) {
  auto read = [&] {
    return counter ? [&] { auto b = pc.ReadMemory(counter, 4); return uint32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24); }() : 0u;
  };
  const auto t0 = Clock::now();
  const uint32_t ticks0 = pc.Bios().Ticks(), count0 = read();
  std::this_thread::sleep_for(std::chrono::duration<double>(WindowSeconds));
  const uint32_t ticks1 = pc.Bios().Ticks(), count1 = read();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return Rate{(ticks1 - ticks0) / seconds, (count1 - count0) / seconds};
}

TEST(FreedosClock, TicksPerSecond) {
  FreedosMachine pc("Clock");
  pc.AddProgram("TALLEX");
  pc.AddProgram("FASTTICK");
  pc.AddProgram("KEYECHO");
  pc.Boot({"ECHO READY"});
  ASSERT_TRUE(pc.WaitForPrompt(60s));
  const Rate alone = Measure(pc);

  pc.Type("FASTTICK\r");
  uint32_t counter = 0;
  ASSERT_TRUE(pc.WaitUntil(
      [&] {
        TextScreen s = pc.Screen();
        for (int r = 0; r < s.Rows; ++r)
          if (unsigned seg; std::sscanf(s.RowText(r).c_str(), "FASTTICK at %4x", &seg) == 1)
            counter = (seg << 4) + 0x103;
        return counter != 0;
      },
      30s));
  const Rate plain = Measure(pc, counter);
  pc.Type("q");
  ASSERT_TRUE(pc.WaitForText("FASTTICK done", 30s));
  ASSERT_TRUE(pc.WaitForPrompt(30s));

  pc.Type("TALLEX\r");
  ASSERT_TRUE(pc.WaitForText("to activate.", 30s));
  ASSERT_TRUE(pc.WaitForPrompt(30s));
  const Rate tallex = Measure(pc);
  pc.Type("KEYECHO S\r");
  ASSERT_TRUE(pc.WaitForText("KEYECHO waiting at", 30s));
  const Rate spinning = Measure(pc);

  std::printf("BIOS ticks per second over %.0f s of the host's clock (%.2f is exact):\n", WindowSeconds, BiosHz);
  std::printf("  at the prompt alone                      %6.2f\n", alone.Ticks);
  std::printf("  with FASTTICK at 1024 Hz (%6.1f int/s)  %6.2f\n", plain.Interrupts, plain.Ticks);
  std::printf("  with TALLEX resident, at the prompt      %6.2f\n", tallex.Ticks);
  std::printf("  with TALLEX resident, under KEYECHO S    %6.2f\n", spinning.Ticks);
}

}  // namespace

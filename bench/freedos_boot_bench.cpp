// Boots FreeDOS with a hard disk attached, one PC after another, while every host core is
// busy, and prints how long the boots took from QEMU's start until the shell runs and how
// many stalled (the harness gives a boot 20 s and never starts it again); one stall fails the
// run. The count is the first argument, 100 when none is given.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "freedos_machine.h"

int main(int argc, char** argv) {
  const int boots = argc > 1 ? std::atoi(argv[1]) : 100;
  using Clock = std::chrono::steady_clock;
  std::vector<double> seconds;
  int stalled = 0;
  HostLoad load;
  for (int i = 0; i < boots; ++i) {
    FreedosMachine pc("BootBench");
    pc.AddHardDisk(8);
    const auto start = Clock::now();
    try {
      pc.Boot({});
    } catch (const std::exception& e) {
      std::printf("boot %d of %d stalled: %s\n", i + 1, boots, e.what());
      ++stalled;
      continue;
    }
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  if (seconds.empty()) seconds.push_back(0);
  std::printf("%-38s %7s %7s %7s %8s %7s\n", "FreeDOS boots, hard disk, host loaded", "boots", "stalled", "min s",
              "median s", "max s");
  std::printf("%-38s %7d %7d %7.2f %8.2f %7.2f\n", "until the shell runs", boots, stalled, seconds.front(),
              seconds[seconds.size() / 2], seconds.back());
  return stalled == 0 ? 0 : 1;
}

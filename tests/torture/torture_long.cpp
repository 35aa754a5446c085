// The long torture run:
//   torture_run [--seed HEX] [--popups N] [--per-machine N] [--max-differences N]
//               [--jobs N] [--busy-polls] [--verbose]
// A fresh PC with a DOS version of its own takes over after every --per-machine pop-ups
// (1000); --jobs runs that many of them at a time, with the same results as one.
// Without --seed it takes one from the clock; the seed is printed first, so any run can be
// replayed. Prints the run's figures; the exit code is 1 when it found a difference.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "torture.h"

int main(int argc, char** argv) {
  torture::Options options;
  options.popups = 10000;
  options.progressEvery = 500;
  options.seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) {
      options.seed = uint32_t(std::stoul(argv[++i], nullptr, 16));
    } else if (a == "--popups" && i + 1 < argc) {
      options.popups = std::stoi(argv[++i]);
    } else if (a == "--per-machine" && i + 1 < argc) {
      options.popupsPerMachine = std::stoi(argv[++i]);
    } else if (a == "--max-differences" && i + 1 < argc) {
      options.maxDifferences = std::stoi(argv[++i]);
    } else if (a == "--jobs" && i + 1 < argc) {
      options.jobs = std::max(1, std::stoi(argv[++i]));
    } else if (a == "--busy-polls") {
      options.idleKeyPolls = false;
    } else if (a == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--seed HEX] [--popups N] [--per-machine N] [--max-differences N]\n"
                   "       [--jobs N] [--busy-polls] [--verbose]\n",
                   argv[0]);
      return 2;
    }
  }
  std::printf("torture run, seed %s, %d pop-ups, %d jobs%s\n", torture::SeedText(options.seed).c_str(), options.popups,
              options.jobs, options.idleKeyPolls ? "" : ", busy key polls");
  std::fflush(stdout);
  torture::Report report = torture::Run(options);
  std::printf("%s", report.Summary().c_str());
  return report.differences.empty() ? 0 : 1;
}

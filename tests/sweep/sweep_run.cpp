// The whole interrupt sweep:
//   interrupt_sweep [--jobs N] [--path NAME]... [--verbose]
// Prints a line as each path ends (its count, its figures and the time so far), then every
// path with its boundaries, injections and failures, each failure with its place in
// TALLEX.map and its source line, then the totals and the run time; exits with 1 after a
// failure.
#include <algorithm>
#include <cstdio>
#include <string>

#include "sweep.h"

int main(int argc, char** argv) {
  sweep::Options options;
  options.progress = stdout;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--jobs" && i + 1 < argc) {
      options.jobs = std::max(1, std::stoi(argv[++i]));
    } else if (a == "--path" && i + 1 < argc) {
      options.paths.push_back(argv[++i]);
    } else if (a == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr, "usage: %s [--jobs N] [--path NAME]... [--verbose]\npaths:\n", argv[0]);
      for (const sweep::Path& p : sweep::Paths()) std::fprintf(stderr, "  %s\n", p.name);
      return 2;
    }
  }
  std::printf("interrupt sweep, %zu sources, %d jobs\n", sweep::Sources().size(), options.jobs);
  std::fflush(stdout);
  const sweep::Report report = sweep::Run(options);
  std::printf("%s", report.Text().c_str());
  return report.failures.empty() ? 0 : 1;
}

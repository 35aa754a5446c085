// Prints, per real program of the FreeDOS floppy at work (tests/popup/freedos_real_programs.h), how
// the hot key fared: presses, dialogs opened, requests lapsed or still held when given up, and
// the wait from the press to the dialog on the PC's own clock (median and longest). The six
// programs run at once, each on a PC of its own. The short form by default;
// TALLEX_REAL_PROGRAMS=long for work of the size a user meets, =residents for that beside the
// floppy's resident programs under JEMMEX; TALLEX_COM=PATH measures another TALLEX.COM (its
// TALLEX.map beside it). Not a test: the figures depend on the host's load.
#include <cstdio>
#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "freedos_real_programs.h"

namespace {

TEST(FreedosRealPrograms, PressesAndWaits) {
  const RealProgramOptions options = RealProgramOptionsFromEnvironment();
  std::vector<std::future<RealProgramRun>> runs;
  for (RealProgram p : AllRealPrograms)
    runs.push_back(std::async(std::launch::async, [p, options] { return RunRealProgram(p, options); }));
  std::printf("%s form%s%s\n", options.longForm ? "long" : "short",
              options.besideResidents ? ", beside JEMMEX, LBACACHE, FDAPM, DOSLFN and SHSURDRV" : "",
              options.tallexCom.empty() ? "" : (", " + options.tallexCom).c_str());
  std::printf("%-9s %8s %7s %7s %5s %12s %12s  result\n", "program", "presses", "opened", "lapsed", "held",
              "median wait", "longest wait");
  PressFigures all;
  for (size_t i = 0; i < runs.size(); ++i) {
    const RealProgramRun r = runs[i].get();
    const PressFigures& f = r.figures;
    all.Add(f);
    std::printf("%-9s %8d %7d %7d %5d %10.2f s %10.2f s  %s\n", RealProgramName(AllRealPrograms[i]).c_str(), f.presses,
                f.opened, f.lapsed, f.held, f.MedianWait(), f.LongestWait(),
                r.problem.empty() ? "exact" : r.problem.substr(0, r.problem.find('\n')).c_str());
  }
  std::printf("%-9s %8d %7d %7d %5d %10.2f s %10.2f s\n", "all", all.presses, all.opened, all.lapsed, all.held,
              all.MedianWait(), all.LongestWait());
}

}  // namespace

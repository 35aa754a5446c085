// The dialog over real programs of the FreeDOS floppy at work (tests/freedos/real_programs.h):
// every press opens the dialog within about two and a half seconds of the PC's clock, nothing
// hangs, and every program's result is exact. The short form by default; the environment
// chooses the long form or the one beside the floppy's resident programs (real_programs.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "freedos_real_programs.h"

namespace {

class RealPrograms : public ::testing::TestWithParam<RealProgram> {};

TEST_P(RealPrograms, EveryPressOpensTheDialogAndTheResultIsExact) {
  const RealProgramRun run = RunRealProgram(GetParam(), RealProgramOptionsFromEnvironment());
  const PressFigures& f = run.figures;
  std::printf("%s: %d presses, %d opened, %d lapsed, %d held; wait median %.2f s, longest %.2f s\n",
              RealProgramName(GetParam()).c_str(), f.presses, f.opened, f.lapsed, f.held, f.MedianWait(),
              f.LongestWait());
  EXPECT_TRUE(run.problem.empty()) << run.problem;
  EXPECT_GT(f.presses, 0) << "the program was done before the first press";
  std::string presses;
  for (const std::string& p : run.presses) presses += p + "\n";
  EXPECT_EQ(f.opened, f.presses) << f.lapsed << " lapsed, " << f.held << " held:\n" << presses;
  EXPECT_LE(f.LongestWait(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Floppy, RealPrograms, ::testing::ValuesIn(AllRealPrograms),
                         [](const ::testing::TestParamInfo<RealProgram>& p) { return RealProgramName(p.param); });

}  // namespace
